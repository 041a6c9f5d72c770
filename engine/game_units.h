// The runner's coordinates: the game's own 540x960 space (the headless screen), fitted into a
// screen of any size as the window fits the game's picture (the largest 9:16 rectangle, centred),
// so a script taps the same spot in a window, a phone's browser and headless.
#pragma once

#include <algorithm>

#include "engine/math.h"

namespace sorvane {

inline constexpr Vec2 kGameUnits{540, 960};

// Screen pixels (origin top left) of a point given in game units.
inline Vec2 gameUnitsToScreen(Vec2 p, Vec2 screen) {
  const float scale = std::min(screen.x / kGameUnits.x, screen.y / kGameUnits.y);
  return {(screen.x - kGameUnits.x * scale) / 2 + p.x * scale,
          (screen.y - kGameUnits.y * scale) / 2 + p.y * scale};
}

}  // namespace sorvane
