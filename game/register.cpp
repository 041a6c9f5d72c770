#include "game/register.h"

#include "engine/registry.h"

namespace sorvane {

// One line per component class; the order here does not matter (ClassBuilder::order does).
void registerGameComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace sorvane
