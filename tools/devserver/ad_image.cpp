#include "tools/devserver/ad_image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sorvane::devserver {

namespace {

struct Color {
  float r, g, b;
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// Signed distances in pixels: negative inside, so coverage() gives one pixel of anti-aliasing.
float roundedBox(float x, float y, float cx, float cy, float half_w, float half_h, float radius) {
  const float qx = std::fabs(x - cx) - (half_w - radius);
  const float qy = std::fabs(y - cy) - (half_h - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circle(float x, float y, float cx, float cy, float radius) {
  return std::hypot(x - cx, y - cy) - radius;
}

// A heart with its bottom tip at (cx, tip_y), `size` pixels tall: two round lobes on a square
// turned by 45 degrees.
float heart(float x, float y, float cx, float tip_y, float size) {
  const float px = std::fabs(x - cx) / size;
  const float py = (tip_y - y) / size;
  if (px + py > 1.0f) return (std::hypot(px - 0.25f, py - 0.75f) - std::sqrt(2.0f) / 4.0f) * size;
  const float a = std::hypot(px, py - 1.0f);
  const float m = 0.5f * std::max(px + py, 0.0f);
  const float b = std::hypot(px - m, py - m);
  return std::min(a, b) * (px > py ? 1.0f : -1.0f) * size;
}

// A triangle pointing right, centred on (cx, cy).
float playArrow(float x, float y, float cx, float cy, float half) {
  const float px = x - cx + half * 0.3f;
  const float py = std::fabs(y - cy);
  const float edge = (px * 0.5f + py * 0.866f) - half * 0.5f;  // the two slanted sides
  return std::max(edge, -px - half * 0.5f);
}

float coverage(float distance, float softness = 1.0f) {
  return std::clamp(0.5f - distance / softness, 0.0f, 1.0f);
}

void paint(Color& dst, Color src, float alpha) {
  dst = mix(dst, src, alpha);
}

Color shade(float x, float y) {
  const float w = kAdImageWidth;
  const float h = kAdImageHeight;
  Color c = mix(hex(0xFFE6D5), hex(0xFFB3C6), y / h);

  // Soft bubbles drifting behind the card.
  struct Bubble {
    float x, y, r;
  };
  static constexpr Bubble kBubbles[] = {{0.12f, 0.08f, 26}, {0.86f, 0.12f, 18}, {0.92f, 0.55f, 34},
                                        {0.06f, 0.62f, 20}, {0.20f, 0.94f, 30}, {0.80f, 0.90f, 16},
                                        {0.50f, 0.04f, 10}, {0.70f, 0.30f, 8}};
  for (const Bubble& b : kBubbles)
    paint(c, hex(0xFFFFFF), 0.35f * coverage(circle(x, y, b.x * w, b.y * h, b.r)));

  // The card and its shadow.
  const float card_cx = w / 2, card_cy = 0.45f * h, card_hw = 0.40f * w, card_hh = 0.33f * h;
  paint(c, hex(0xB04A68),
        0.22f * coverage(roundedBox(x, y - 10, card_cx, card_cy, card_hw, card_hh, 36), 18.0f));
  paint(c, hex(0xFFFDF9), coverage(roundedBox(x, y, card_cx, card_cy, card_hw, card_hh, 36)));

  // The heart with a clinic cross on it, and a highlight on its left lobe.
  const float heart_tip = card_cy + 0.14f * h;
  const float heart_size = 0.42f * w;
  paint(c, hex(0xE8506E), coverage(heart(x, y - 6, card_cx, heart_tip, heart_size), 8.0f) * 0.25f);
  paint(c, hex(0xFF6B81), coverage(heart(x, y, card_cx, heart_tip, heart_size)));
  paint(c, hex(0xFFA3B1),
        0.8f * coverage(circle(x, y, card_cx - 0.32f * heart_size, heart_tip - 0.86f * heart_size,
                               0.08f * heart_size)));
  const float cross_cy = heart_tip - 0.55f * heart_size;
  const float arm = 0.16f * heart_size, thick = 0.055f * heart_size;
  const float cross = std::min(roundedBox(x, y, card_cx, cross_cy, arm, thick, thick * 0.6f),
                               roundedBox(x, y, card_cx, cross_cy, thick, arm, thick * 0.6f));
  paint(c, hex(0xFFFFFF), coverage(cross));

  // Three small hearts under the big one: the steps to pass.
  for (int i = -1; i <= 1; ++i)
    paint(c, hex(0xFF8FA3),
          coverage(heart(x, y, card_cx + i * 0.12f * w, card_cy + 0.25f * h, 0.075f * w)));

  // The play button, raised by a darker lower edge like the game's "off" state.
  const float button_cy = 0.88f * h, button_hw = 0.28f * w, button_hh = 0.045f * h;
  paint(c, hex(0x1F9E93),
        coverage(roundedBox(x, y - 6, card_cx, button_cy, button_hw, button_hh, button_hh)));
  paint(c, hex(0x2EC4B6),
        coverage(roundedBox(x, y, card_cx, button_cy, button_hw, button_hh, button_hh)));
  paint(c, hex(0xFFFFFF), coverage(playArrow(x, y, card_cx, button_cy, 0.5f * button_hh)));
  return c;
}

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string makeAdImagePng() {
  // One sample per pixel centre: the distance-based coverage already smooths the edges.
  std::vector<png_byte> pixels(static_cast<size_t>(kAdImageWidth) * kAdImageHeight * 3);
  for (int y = 0; y < kAdImageHeight; ++y) {
    for (int x = 0; x < kAdImageWidth; ++x) {
      const Color c = shade(x + 0.5f, y + 0.5f);
      png_byte* p = &pixels[(static_cast<size_t>(y) * kAdImageWidth + x) * 3];
      p[0] = static_cast<png_byte>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<png_byte>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<png_byte>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
  }

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  std::vector<png_bytep> rows(kAdImageHeight);
  for (int y = 0; y < kAdImageHeight; ++y)
    rows[y] = &pixels[static_cast<size_t>(y) * kAdImageWidth * 3];
  if (setjmp(png_jmpbuf(png))) {  // libpng reports errors by jumping back here
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendToString, nullptr);
  png_set_IHDR(png, info, kAdImageWidth, kAdImageHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace sorvane::devserver
