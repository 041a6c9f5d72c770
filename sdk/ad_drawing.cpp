/*
 * Builds the scene objects that ads are drawn with, and turns colours into the text form their
 * settings use.
 */
#include "sdk/ad_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

GameObject* addAdPart(World& world, GameObject* parent, const std::string& name, Vec3 position,
                      const char* type, const Value& settings) {
  GameObject* o = world.createObject(name, parent);
  o->setLocalPosition(position);
  world.addComponent(*o, type, settings);
  return o;
}

void addAdCollider(World& world, GameObject& object, Vec2 size, int order) {
  Value s = Value::object();
  s.set("size", Value(Value::Array{Value(size.x), Value(size.y)}));
  s.set("order", order);
  world.addComponent(object, "BoxCollider2D", s);
}

std::string adColorText(Color c) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  // Nine characters and the terminator fit exactly, because clamping holds each channel to two hex
  // digits. A channel of 0.25 becomes 63.75, rounds to 64 and prints as 40.
  char text[10];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return text;
}

}  // namespace sorvane
