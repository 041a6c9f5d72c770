// The frame both render benchmarks draw: 200 tinted 40-pixel sprites of one 64x64 picture in a
// grid and 30 lines of 24-pixel text over them, on a 540x960 game area (96 pixels per world unit).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::bench {

constexpr int kAreaW = 540, kAreaH = 960, kSprites = 200, kLines = 30;
constexpr float kSpritePx = 40, kTextPx = 24, kPxPerUnit = 96;

struct SpritePlace {
  float x, y;  // centre, pixels from the top left
  uint8_t r, g, b, a;
};

inline SpritePlace spritePlace(int i) {
  const float t = static_cast<float>(i) / kSprites;
  auto wave = [t](float phase) {
    return static_cast<uint8_t>(150 + 100 * std::sin(6.2831853f * (t + phase)));
  };
  return {
      27.0f + (i % 10) * 54.0f, 24.0f + (i / 10) * 48.0f, wave(0), wave(0.33f), wave(0.66f), 230};
}

inline float textLeft() {
  return 20;
}
inline float textCentreY(int line) {
  return 16.0f + line * 31.0f;
}
inline std::string textLine(int line) {
  return "Line " + std::to_string(line + 1) + ": a kind nurse checks the chart";
}

// A soft round picture: white, alpha falling off towards the edge.
inline std::vector<uint8_t> spritePixels(int size = 64) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) * 2;
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(d >= 1 ? 0 : 255 * std::min(1.0f, (1 - d) * 8));
    }
  return px;
}

}  // namespace sorvane::bench
