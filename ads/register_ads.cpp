#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerAdComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
