// Registers the game's own component classes (and the SDK stand-ins) by the names the scene uses.
// Each folder lists its own classes in its register_*.cpp and includes nothing of app/: the list
// of folders lives here, in the one layer that knows them all.
#pragma once

namespace sorvane {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& registry);  // all of the below

void registerControllerComponents(ComponentRegistry& registry);  // game/
void registerDataComponents(ComponentRegistry& registry);        // data/
void registerSceneComponents(ComponentRegistry& registry);       // scenes/
void registerPlayComponents(ComponentRegistry& registry);        // play/
void registerSoundComponents(ComponentRegistry& registry);       // sound/
void registerAdComponents(ComponentRegistry& registry);          // ads/ and sdk/
void registerServiceComponents(ComponentRegistry& registry);     // services/
void registerUiComponents(ComponentRegistry& registry);          // ui/
}  // namespace sorvane
