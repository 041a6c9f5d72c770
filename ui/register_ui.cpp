#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerUiComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
