/*
 * Turns loosely typed Value settings into vectors, colours and plain scalars. readColor() tries a
 * number list first, then hex text through parseHexColor(), then a palette name looked up in the
 * World, and falls back when none fits. The readInto() overloads leave their target as it was
 * unless the key is there with the right type, so defaults are set before the call.
 */
#include "engine/settings.h"

#include "engine/world.h"

namespace sorvane {

Vec2 readVec2(const Value& v, Vec2 fallback) {
  if (!v.isArray() || v.size() < 2) return fallback;
  return {static_cast<float>(v[0].asNumber(fallback.x)),
          static_cast<float>(v[1].asNumber(fallback.y))};
}

Vec3 readVec3(const Value& v, Vec3 fallback) {
  if (!v.isArray() || v.size() < 2) return fallback;
  // A two-element list is accepted: v[2] is then a null value, so z comes from the fallback.
  return {static_cast<float>(v[0].asNumber(fallback.x)),
          static_cast<float>(v[1].asNumber(fallback.y)),
          static_cast<float>(v[2].asNumber(fallback.z))};
}

bool parseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Alpha starts at 255, so "#ff8000" fills 255, 128, 0 and comes out opaque. out is written only
  // after every digit has passed.
  unsigned vals[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int j = 0; j < 2; ++j) {
      char c = s[1 + i * 2 + j];
      x <<= 4;
      if (c >= '0' && c <= '9')
        x |= c - '0';
      else if (c >= 'a' && c <= 'f')
        x |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        x |= c - 'A' + 10;
      else
        return false;
    }
    vals[i] = x;
  }
  out = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
  return true;
}

Color readColor(const World* world, const Value& v, Color fallback) {
  if (v.isArray() && v.size() >= 3) {
    // A list of three gets alpha 1. A red, green or blue entry that is not a number reads as 0,
    // not as the fallback's channel.
    return {static_cast<float>(v[0].asNumber()), static_cast<float>(v[1].asNumber()),
            static_cast<float>(v[2].asNumber()), static_cast<float>(v[3].asNumber(1.0))};
  }
  if (!v.isString()) return fallback;
  const std::string& s = v.asString();
  Color c;
  if (parseHexColor(s, c)) return c;
  if (!s.empty() && s[0] == '$' && world) {
    // "$name" or "$name/alpha" with alpha 0..1
    std::string name = s.substr(1);
    // Negative means no alpha was given and the palette's own is kept; "$name/0.5" replaces it
    // with 0.5.
    float alpha = -1;
    if (auto slash = name.find('/'); slash != std::string::npos) {
      alpha = std::strtof(name.c_str() + slash + 1, nullptr);
      name.resize(slash);
    }
    if (world->paletteColor(name, c)) {
      if (alpha >= 0) c.a = alpha;
      return c;
    }
  }
  return fallback;
}

void readInto(const Value& s, const char* key, float& out) {
  if (auto* v = s.find(key); v && v->isNumber()) out = static_cast<float>(v->asNumber());
}
void readInto(const Value& s, const char* key, int& out) {
  // A fractional number is accepted and truncated toward zero, so 2.9 becomes 2.
  if (auto* v = s.find(key); v && v->isNumber()) out = static_cast<int>(v->asInt());
}
void readInto(const Value& s, const char* key, bool& out) {
  if (auto* v = s.find(key); v && v->isBool()) out = v->asBool();
}
void readInto(const Value& s, const char* key, std::string& out) {
  if (auto* v = s.find(key); v && v->isString()) out = v->asString();
}

}  // namespace sorvane
