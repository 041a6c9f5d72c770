// Readers for component settings in scene and template files: vectors, colours (hex, lists or
// palette names), with fallbacks so a bad value never stops a load.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/value.h"

namespace sorvane {

class World;

Vec2 readVec2(const Value& v, Vec2 fallback);
Vec3 readVec3(const Value& v, Vec3 fallback);  // [x, y] or [x, y, z]
// "#rrggbb", "#rrggbbaa", [r, g, b(, a)] in 0..1, or "$name" from the style palette.
Color readColor(const World* world, const Value& v, Color fallback);
bool parseHexColor(const std::string& s, Color& out);

// Assigns from settings[key] when present and of a fitting type.
void readInto(const Value& s, const char* key, float& out);
void readInto(const Value& s, const char* key, int& out);
void readInto(const Value& s, const char* key, bool& out);
void readInto(const Value& s, const char* key, std::string& out);

}  // namespace sorvane
