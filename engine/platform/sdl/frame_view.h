// What FrameRenderer's drawing needs beside the draw list: colour conversion and the view of the
// frame being drawn. Internal to the window backend.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/platform/sdl/text_layout.h"
#include "engine/renderables.h"

namespace sorvane::frame {

// UI text sizes are pixels of a 1136-pixel-high design whose height is 10 world units.
inline constexpr float kUiUnitsPerPixel = 10.0f / 1136.0f;

inline Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

inline SDL_Color toSdl(Color c, float alpha) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

inline TextAlign toAlign(TextMesh::Alignment a) {
  switch (a) {
    case TextMesh::Alignment::Left:
      return TextAlign::Left;
    case TextMesh::Alignment::Right:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}

// Corners of a w x h picture at (left, top), mirrored about (cx, cy) on each axis with a negative
// scale, top-left first and clockwise; returns the texture coordinates to draw it with. The
// picture is mirrored by its coordinates, never by the corners' order: SDL's software renderer
// writes past its target for a mirrored quad that reaches the target's edge.
inline SDL_FRect corners(SDL_FPoint out[4], float left, float top, float w, float h, float cx,
                         float cy, Vec3 scale) {
  if (scale.x < 0) left = 2 * cx - left - w;
  if (scale.y < 0) top = 2 * cy - top - h;
  out[0] = {left, top};
  out[1] = {left + w, top};
  out[2] = {left + w, top + h};
  out[3] = {left, top + h};
  return mirroredUv(scale.x < 0, scale.y < 0);
}

// A box sure to hold the text as it will be laid out (at most one em per byte, one and a half
// line heights per line), so a text far off screen is never rasterised.
inline SDL_FRect textBounds(const std::string& text, int px, float line_spacing, float wrap_width) {
  size_t lines = 1, longest = 0, run = 0;
  for (char ch : text) {
    if (ch == '\n') {
      ++lines;
      run = 0;
    } else {
      longest = std::max(longest, ++run);
    }
  }
  float w = static_cast<float>(longest) * px;
  if (wrap_width > 0 && w > wrap_width) {
    lines += static_cast<size_t>(w / wrap_width) + 1;
    w = wrap_width;
  }
  return {0, 0, w, lines * px * std::max(1.0f, line_spacing) * 1.5f};
}

}  // namespace sorvane::frame

namespace sorvane {

struct FrameRenderer::View {
  const Camera* camera = nullptr;
  GameArea area;
  Vec2 size;             // the game area's size, as the camera sees the screen
  float ppu = 96;        // pixels per world unit
  float ox = 0, oy = 0;  // screen pixel of the world origin, when there is no camera

  SDL_Rect clip{};  // what the camera shows, in screen pixels

  Camera::ScreenMapping mapping;  // of the camera, once a frame: every item is placed through it

  SDL_FPoint toScreen(Vec3 p) const {
    const Vec2 s = camera ? mapping.apply(p.xy()) : Vec2{ox + p.x * ppu, oy - p.y * ppu};
    return {area.x + s.x, area.y + s.y};
  }
  // Whether a box overlaps what the camera shows: whatever lies wholly outside (popups waiting
  // below the screen, the letterbox bars' far sides) costs no geometry and no rasterising.
  bool shows(float left, float top, float right, float bottom) const {
    return right >= clip.x && bottom >= clip.y && left <= clip.x + clip.w && top <= clip.y + clip.h;
  }
};

}  // namespace sorvane
