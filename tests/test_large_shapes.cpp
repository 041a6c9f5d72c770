// Large rectangles and rounded rectangles must look as the shape they stand for, at any size,
// fraction of a pixel, outline and alpha, on the first frame and at rest.
#include <gtest/gtest.h>

#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/renderables.h"
#include "engine/texture.h"

namespace sorvane {
namespace {

// The colour a pixel should have: the shape's coverage of the pixel (a one-pixel soft edge
// around its outline), the outline's band inside that and the fill within, over the background.
struct Expected {
  Vec2 centre;  // pixels
  float hw, hh, radius, outline;
  Color back, fill, line;

  // Distance outside the outline (negative inside), pixels.
  float distance(int x, int y) const {
    const float px = std::fabs(x + 0.5f - centre.x), py = std::fabs(y + 0.5f - centre.y);
    const float qx = px - (hw - radius), qy = py - (hh - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
  }
  // Within a pixel and a half of an edge (the outline's or the outline band's inner one), where
  // rasterisers differ by a pixel.
  bool nearEdge(int x, int y) const {
    const float d = distance(x, y);
    return std::fabs(d) < 1.5f || (outline > 0 && std::fabs(d + outline) < 1.5f);
  }
  Color at(int x, int y) const {
    const float d = distance(x, y);
    const float inner = outline > 0 ? std::clamp(-d - outline + 0.5f, 0.0f, 1.0f) : 1;
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * mix(line.a, fill.a, inner);
    const Color shape{mix(line.r, fill.r, inner), mix(line.g, fill.g, inner),
                      mix(line.b, fill.b, inner), 1};
    return {mix(back.r, shape.r, cover), mix(back.g, shape.g, cover), mix(back.b, shape.b, cover),
            1};
  }
};

struct Case {
  const char* what;
  const char* kind;
  Vec2 at, size;
  float corner, outline, alpha;
  float edge_error;  // mean along the edges, a little over that of the whole shape drawn
};

// A camera showing ten units over 960 pixels (96 a unit) on a #203040 background.
void addCamera(test::TestWorld& tw) {
  GameObject* cam = tw->createObject("Main Camera");
  cam->setLocalPosition({0, 0, -10});
  Value cv = Value::object();
  cv.set("background", "#203040");
  tw->addComponent(*cam, "Camera", cv);
}

Sprite* addShape(test::TestWorld& tw, const char* name, const char* kind, Vec2 at, Vec2 size,
                 float corner, const char* colour, float alpha, int order = 0) {
  Sprite* sprite = test::addShape(tw, name, kind, at, size, colour, order);
  sprite->cornerRadius = corner;
  sprite->color.a = alpha;
  return sprite;
}

TEST(LargeShapes, LookAsTheWholeShape) {
  const Case cases[] = {
      {"rounded, outlined", "rounded", {0.013f, -0.27f}, {4.9f, 4.31f}, 0.2f, 0.05f, 1, 0.14f},
      // SDL's rasteriser leaves a rectangle's right and bottom edges a pixel short.
      {"rect, no outline", "rect", {-0.4f, 0.6f}, {3.3f, 6.07f}, 0, 0, 1, 0.6f},
      {"large corners, faded", "rounded", {0.3f, 0.1f}, {2.5f, 2.2f}, 0.6f, 0, 0.45f, 0.18f},
      {"thick outline, faded", "rounded", {0, 0}, {5.2f, 3.05f}, 0.3f, 0.2f, 0.7f, 0.09f},
      {"past the screen's edge", "rounded", {-2.5f, 4.5f}, {3, 2}, 0.25f, 0.04f, 1, 0.14f},
      {"a pill", "rounded", {0.07f, -1.2f}, {5.2f, 1.35f}, 0.675f, 0.03f, 1, 0.14f},
      {"a narrow bar", "rounded", {1, 0.2f}, {1.1f, 6.3f}, 0.2f, 0, 0.8f, 0.19f},
      {"a card", "rounded", {0.1f, 2.4f}, {5.2f, 1.35f}, 0.2f, 0.03f, 1, 0.14f},
      {"a dimmer far larger than the screen", "rect", {0, 0}, {40, 40}, 0, 0, 0.45f, 0.6f},
  };
  const Color back{0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld tw{test::shippedAssets()};
    addCamera(tw);
    Sprite* sprite = addShape(tw, "panel", c.kind, c.at, c.size, c.corner, "#fff4e0", c.alpha);
    sprite->outlineWidth = c.outline;
    sprite->outlineColor = {0.6f, 0.3f, 0.2f, 1};
    // 96 pixels a unit: the camera shows ten units over 960 pixels.
    const Vec2 centre{std::round(270 + c.at.x * 96), std::round(480 - c.at.y * 96)};
    const float radius = std::string(c.kind) == "rect" ? 0 : c.corner * 96;
    const Expected want{centre,         c.size.x * 48, c.size.y * 48, radius,
                        c.outline * 96, back,          sprite->color, sprite->outlineColor};
    OffscreenRenderer offscreen;
    for (int frame = 1; frame <= 3; ++frame) {
      auto drawn = offscreen.render(*tw, 540, 960);
      ASSERT_TRUE(drawn);
      // Away from the edges every pixel is as it should be; along them the error stays small
      // on average, as it does when the whole shape is drawn with triangles.
      long far = 0, edge_pixels = 0;
      double edge_error = 0;
      for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
          const Color e = want.at(x, y);
          const uint32_t p = drawn->pixel(x, y);
          const float d = std::fabs((p >> 24) / 255.0f - e.r) +
                          std::fabs(((p >> 16) & 255) / 255.0f - e.g) +
                          std::fabs(((p >> 8) & 255) / 255.0f - e.b);
          if (want.nearEdge(x, y)) {
            edge_error += d;
            ++edge_pixels;
          } else {
            far += d > 0.05f;
          }
        }
      EXPECT_EQ(far, 0) << "frame " << frame;
      if (edge_pixels > 0) {  // none on screen for a shape larger than it
        EXPECT_LT(edge_error / edge_pixels, c.edge_error) << "frame " << frame;
      }
    }
  }
}

}  // namespace
}  // namespace sorvane
#endif  // SORVANE_HAVE_SDL
