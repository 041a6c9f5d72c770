// An orthographic camera: a half-height in world units around its object, drawn into a
// normalised viewport of the screen. Converts between screen pixels and world points.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace sorvane {

struct Viewport {
  float x = 0, y = 0, w = 1, h = 1;  // normalised screen rectangle, origin top left
};

class Camera : public Component {
 public:
  // World points to screen pixels for one screen size, worked out once for many points: the
  // camera's world position walks its parents.
  struct ScreenMapping {
    Vec2 centre;    // the viewport's centre, in screen pixels
    Vec2 eye;       // the camera's world position
    float ppu = 0;  // pixels per world unit; 0: everything maps to the centre
    Vec2 apply(Vec2 w) const {
      if (ppu == 0) return centre;
      return {centre.x + (w.x - eye.x) * ppu, centre.y - (w.y - eye.y) * ppu};
    }
  };

  void configure(const Value& s) override;
  float orthographicSize = 5.0f;  // half of the visible height, world units
  Viewport rect;
  Color background{0.98f, 0.95f, 0.92f, 1};
  bool main = true;  // the camera that taps and the runner use

  float aspect(Vec2 screen) const;  // visible width / height, viewport included
  Vec2 screenToWorld(Vec2 screen_point, Vec2 screen_size) const;
  Vec2 worldToScreen(Vec2 world_point, Vec2 screen_size) const {
    return screenMapping(screen_size).apply(world_point);
  }
  ScreenMapping screenMapping(Vec2 screen_size) const;
};

}  // namespace sorvane
