#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerSceneComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
