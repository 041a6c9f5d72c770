#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerControllerComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
