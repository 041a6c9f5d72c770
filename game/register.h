// Registers the game's own component classes (and the SDK stand-ins) by the names the scene uses.
#pragma once

namespace sorvane {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& registry);
}  // namespace sorvane
