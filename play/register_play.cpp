#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerPlayComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
