#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerDataComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
