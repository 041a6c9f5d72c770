/*
 * Adds PlayCode to the caller's component registry under the name "PlayCode".
 */
#include "engine/registry.h"
#include "play/play_code.h"

namespace sorvane {

void registerPlayComponents(ComponentRegistry& registry) {
  registry.add<PlayCode>("PlayCode");
}

}  // namespace sorvane
