/*
 * Fills one registry with the component classes of eight groups by calling each group's own
 * registration function in turn.
 */
#include "app/register.h"

namespace sorvane {

void registerGameComponents(ComponentRegistry& registry) {
  registerControllerComponents(registry);
  registerDataComponents(registry);
  registerSceneComponents(registry);
  registerPlayComponents(registry);
  registerSoundComponents(registry);
  registerAdComponents(registry);
  registerServiceComponents(registry);
  registerUiComponents(registry);
}

}  // namespace sorvane
