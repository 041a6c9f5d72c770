/*
 * Adds the sound component to the registry under its class name.
 */
#include "engine/registry.h"
#include "sound/sound_code.h"

namespace sorvane {

void registerSoundComponents(ComponentRegistry& registry) {
  registry.add<SoundCode>("SoundCode");
}

}  // namespace sorvane
