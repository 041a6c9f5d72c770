// Small value types shared by the engine: 2D/3D vectors and RGBA colours.
#pragma once

#include <cmath>

namespace sorvane {

// Plain values passed by copy, with arithmetic done component by component. Equality compares
// floats exactly, so results that differ only by rounding are unequal.
struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  // Neither a dot nor a cross product: {1, 2, 3} * {2, 2, 2} is {2, 4, 6}.
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  Vec2 xy() const { return {x, y}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // each 0..1; default opaque white
  friend bool operator==(Color a, Color b) = default;
};

// t is not clamped: lerp(10, 20, 1.5) gives 25.
inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace sorvane
