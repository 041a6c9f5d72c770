#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerServiceComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
