#include "engine/registry.h"
#include "game/register.h"

namespace sorvane {

void registerSoundComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace sorvane
