/*
 * Converts between screen pixels and world points for an orthographic camera. Both directions
 * first turn the normalised viewport into pixels and then scale around its centre, so a change to
 * one formula must be matched in the other.
 */
#include "engine/camera.h"

#include "engine/object.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

void Camera::configure(const Value& s) {
  readInto(s, "orthographicSize", orthographicSize);
  readInto(s, "main", main);
  // Any other shape leaves the viewport as it was.
  if (auto* r = s.find("rect"); r && r->isArray() && r->size() == 4)
    rect = {static_cast<float>((*r)[0].asNumber()), static_cast<float>((*r)[1].asNumber()),
            static_cast<float>((*r)[2].asNumber(1)), static_cast<float>((*r)[3].asNumber(1))};
  if (auto* c = s.find("background")) background = readColor(&world(), *c, background);
}

float Camera::aspect(Vec2 screen) const {
  // A full viewport on a 1080 x 1920 screen gives 0.5625; zero height gives 1 instead of a
  // division by zero.
  float h = screen.y * rect.h;
  return h > 0 ? (screen.x * rect.w) / h : 1.0f;
}

Vec2 Camera::screenToWorld(Vec2 p, Vec2 screen) const {
  const float vx = screen.x * rect.x, vy = screen.y * rect.y;
  const float vw = screen.x * rect.w, vh = screen.y * rect.h;
  if (vw <= 0 || vh <= 0) return gameObject().worldPosition().xy();
  // With size 5 and a viewport 1000 pixels high, one pixel is 0.01 units.
  const float units_per_px = 2 * orthographicSize / vh;
  Vec3 c = gameObject().worldPosition();
  // Screen y grows downward and world y upward, hence the minus.
  return {c.x + (p.x - vx - vw / 2) * units_per_px, c.y - (p.y - vy - vh / 2) * units_per_px};
}

Camera::ScreenMapping Camera::screenMapping(Vec2 screen) const {
  const float vx = screen.x * rect.x, vy = screen.y * rect.y;
  const float vw = screen.x * rect.w, vh = screen.y * rect.h;
  // A scale of 0 makes apply() return the centre for every point.
  if (orthographicSize <= 0) return {{vx + vw / 2, vy + vh / 2}, {}, 0};
  return {
      {vx + vw / 2, vy + vh / 2}, gameObject().worldPosition().xy(), vh / (2 * orthographicSize)};
}

}  // namespace sorvane
