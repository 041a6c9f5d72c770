/*
 * Answers point and ray queries against the 2D colliders of a world. A query walks the object tree
 * from the roots, pairs each usable collider with a draw-order key, sorts by that key and scans
 * the result from the back, so the topmost collider is tested first. Shapes derive their bounds
 * from the object's current world position and scale on every call, so nothing here is cached
 * between queries.
 */
#include "engine/collider.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

namespace {

Vec2 absScale(const GameObject& o) {
  Vec3 s = o.worldScale();
  return {std::fabs(s.x), std::fabs(s.y)};
}

// Inactive or destroyed children are skipped with their whole subtree. INT_MIN means no renderer
// was found.
int highestSortingOrder(const GameObject& o) {
  int best = INT_MIN;
  for (auto& c : o.components())
    if (auto* r = dynamic_cast<const Renderer*>(c.get())) best = std::max(best, r->sortingOrder);
  for (auto& ch : o.children())
    if (ch->activeSelf() && !ch->destroyed()) best = std::max(best, highestSortingOrder(*ch));
  return best;
}

void collect(const GameObject& o, std::vector<std::pair<int, Collider2D*>>& out) {
  // Stopping here drops the whole subtree, which is why activeSelf is enough: the walk only gets
  // this far through active parents.
  if (!o.activeSelf() || o.destroyed()) return;
  for (auto& c : o.components()) {
    auto* col = dynamic_cast<Collider2D*>(c.get());
    if (!col || !col->enabled) continue;
    // An explicit order wins. Otherwise an object drawn at 3 with a child text at 7 gets key 7,
    // and one with no renderer at all gets 0.
    int key = col->order ? *col->order : highestSortingOrder(o);
    out.emplace_back(key == INT_MIN ? 0 : key, col);
  }
  for (auto& ch : o.children()) collect(*ch, out);
}

}  // namespace

void Collider2D::configure(const Value& s) {
  offset = readVec2(s["offset"], offset);
  if (auto* v = s.find("order"); v && v->isNumber()) order = static_cast<int>(v->asInt());
}

// The offset is scaled by magnitude only and is not rotated, so a negative scale does not move it
// to the other side.
Vec2 Collider2D::worldCenter() const {
  Vec3 p = gameObject().worldPosition();
  Vec2 sc = absScale(gameObject());
  return {p.x + offset.x * sc.x, p.y + offset.y * sc.y};
}

void BoxCollider2D::configure(const Value& s) {
  Collider2D::configure(s);
  size = readVec2(s["size"], size);
}

bool BoxCollider2D::contains(Vec2 p) const {
  Vec2 c = worldCenter();
  Vec2 sc = absScale(gameObject());
  return std::fabs(p.x - c.x) <= size.x * sc.x / 2 && std::fabs(p.y - c.y) <= size.y * sc.y / 2;
}

// Intersects the ray's entry and exit distances on each axis. A box spanning x 2 to 4 and y -1 to
// 1, cast from (0, 0) along (1, 0), gives 2 to 4 on x, no limit on y, and returns 2.
std::optional<float> BoxCollider2D::cast(Vec2 o, Vec2 d) const {
  if (contains(o)) return 0.0f;
  Vec2 c = worldCenter();
  Vec2 sc = absScale(gameObject());
  const float lo[2] = {c.x - size.x * sc.x / 2, c.y - size.y * sc.y / 2};
  const float hi[2] = {c.x + size.x * sc.x / 2, c.y + size.y * sc.y / 2};
  const float org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
  float tmin = 0, tmax = INFINITY;
  for (int i = 0; i < 2; ++i) {
    // A ray parallel to this axis would divide by almost zero; it can only hit if it starts
    // between the two sides.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (org[i] < lo[i] || org[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - org[i]) / dir[i], t2 = (hi[i] - org[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    // Since tmin starts at 0, a box wholly behind the origin has a negative tmax and ends here
    // too.
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

void CircleCollider2D::configure(const Value& s) {
  Collider2D::configure(s);
  readInto(s, "radius", radius);
}

bool CircleCollider2D::contains(Vec2 p) const {
  Vec2 sc = absScale(gameObject());
  float r = radius * std::max(sc.x, sc.y);
  return (p - worldCenter()).length() <= r;
}

// Solves t² + 2bt + c = 0 for the nearer root, which holds only for a unit d. Centre (5, 0),
// radius 1, cast from (0, 0) along (1, 0): b = -5, c = 24, disc = 1, so t = 4.
std::optional<float> CircleCollider2D::cast(Vec2 o, Vec2 d) const {
  if (contains(o)) return 0.0f;
  Vec2 sc = absScale(gameObject());
  float r = radius * std::max(sc.x, sc.y);
  Vec2 m = o - worldCenter();
  float b = m.x * d.x + m.y * d.y;
  float c = m.x * m.x + m.y * m.y - r * r;
  if (c > 0 && b > 0) return std::nullopt;
  float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  return std::max(0.0f, -b - std::sqrt(disc));
}

std::vector<Collider2D*> activeCollidersInDrawOrder(const World& world) {
  std::vector<std::pair<int, Collider2D*>> found;
  for (auto* root : world.roots()) collect(*root, found);
  // Stability matters: equal keys keep the walk order, so children and later siblings count as
  // above what came before them.
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Collider2D*> out;
  out.reserve(found.size());
  for (auto& [_, c] : found) out.push_back(c);
  return out;
}

Collider2D* overlapPoint(const World& world, Vec2 p) {
  auto all = activeCollidersInDrawOrder(world);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->contains(p)) return *it;
  return nullptr;
}

RaycastHit2D raycast(const World& world, Vec2 origin, Vec2 direction) {
  float len = direction.length();
  // A zero direction has no unit vector; it returns an empty hit.
  if (len <= 0) return {};
  Vec2 d = direction * (1 / len);
  RaycastHit2D best;
  auto all = activeCollidersInDrawOrder(world);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto t = (*it)->cast(origin, d);
    if (!t) continue;
    if (!best || *t < best.distance) best = {*it, origin + d * *t, *t};  // ties: topmost wins
  }
  return best;
}

}  // namespace sorvane
