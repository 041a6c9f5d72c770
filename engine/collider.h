// 2D colliders (boxes and circles) for taps, and the queries against them: overlap at a point and
// a ray cast, both returning the topmost collider, the one drawn last.
#pragma once

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace sorvane {

class GameObject;

class Collider2D : public Component {
 public:
  void configure(const Value& s) override;
  Vec2 offset;
  std::optional<int> order;  // draw order for hit tests; default: highest sorting order below it
  virtual bool contains(Vec2 world_point) const = 0;
  // Distance along a unit direction to the shape's boundary, 0 when inside; none on a miss.
  virtual std::optional<float> cast(Vec2 origin, Vec2 dir) const = 0;
  virtual Vec2 worldCenter() const;
};

class BoxCollider2D : public Collider2D {
 public:
  void configure(const Value& s) override;
  Vec2 size{1, 1};
  bool contains(Vec2 p) const override;
  std::optional<float> cast(Vec2 origin, Vec2 dir) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  void configure(const Value& s) override;
  float radius = 0.5f;
  bool contains(Vec2 p) const override;
  std::optional<float> cast(Vec2 origin, Vec2 dir) const override;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// The colliders active this frame, in draw order (last = topmost).
std::vector<Collider2D*> activeCollidersInDrawOrder(const World& world);
Collider2D* overlapPoint(const World& world, Vec2 point);
RaycastHit2D raycast(const World& world, Vec2 origin, Vec2 direction);

}  // namespace sorvane
