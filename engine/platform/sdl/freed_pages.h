// Gives the pages of freed pixel buffers back to the system once a cache has let go of enough of
// them. Textures below the mmap threshold live on the heap, and glibc returns a heap's pages only
// from its top, so a screen's worth of freed rasters would otherwise stay resident for good.
#pragma once

#include <cstddef>

namespace sorvane {

class FreedPages {
 public:
  static constexpr size_t kEnough = 4u << 20;  // bytes let go before the heap is trimmed

  void letGo(size_t bytes) { pending_ += bytes; }
  // Trims the heap once enough was let go since the last trim, or (all) after anything at all.
  void trim(bool all = false);

 private:
  size_t pending_ = 0;
};

}  // namespace sorvane
