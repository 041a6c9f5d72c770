/*
 * Hands free heap pages back through glibc in batches; elsewhere only the count resets.
 */
#include "engine/platform/sdl/freed_pages.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sorvane {

void FreedPages::trim(bool all) {
  if (pending_ == 0 || (!all && pending_ < kEnough)) return;
  pending_ = 0;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace sorvane
