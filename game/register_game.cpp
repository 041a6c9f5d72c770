/*
 * Adds InputCode and MainProcessCode to the component registry, each under its own class name.
 */
#include "engine/registry.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

void registerControllerComponents(ComponentRegistry& registry) {
  registry.add<InputCode>("InputCode");
  registry.add<MainProcessCode>("MainProcessCode");
}

}  // namespace sorvane
