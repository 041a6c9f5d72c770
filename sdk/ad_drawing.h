// Small builders for the objects the ad SDK stand-ins draw with: a named child holding one sprite
// or text mesh, and an optional box collider for taps.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/value.h"

namespace sorvane {

class GameObject;
class World;

// A child object at a local position with one component of the given type and settings.
GameObject* addAdPart(World& world, GameObject* parent, const std::string& name, Vec3 position,
                      const char* type, const Value& settings);
// Adds a box collider of the given size, hit-tested at the given draw order.
void addAdCollider(World& world, GameObject& object, Vec2 size, int order);
// "#rrggbbaa" for a colour, as the settings readers take it.
std::string adColorText(Color c);

}  // namespace sorvane
