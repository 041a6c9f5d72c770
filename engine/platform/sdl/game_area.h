// Where the game's 9:16 picture sits in a window or image of any size: the largest such rectangle,
// centred, with bars above and below or left and right.
#pragma once

#include <algorithm>
#include <cmath>

namespace sorvane {

struct GameArea {
  int x = 0, y = 0, w = 0, h = 0;  // pixels of the output
};

constexpr int kDesignWidth = 9, kDesignHeight = 16;

inline GameArea fitGameArea(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return {};
  GameArea a;
  if (static_cast<long>(out_w) * kDesignHeight > static_cast<long>(out_h) * kDesignWidth) {
    a.h = out_h;
    a.w = std::max(1, static_cast<int>(std::lround(out_h * double(kDesignWidth) / kDesignHeight)));
  } else {
    a.w = out_w;
    a.h = std::max(1, static_cast<int>(std::lround(out_w * double(kDesignHeight) / kDesignWidth)));
  }
  a.x = (out_w - a.w) / 2;
  a.y = (out_h - a.h) / 2;
  return a;
}

}  // namespace sorvane
