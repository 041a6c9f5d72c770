// Frames that do not change: the frame signature that lets an unchanged frame stay on screen, and
// the texts that keep their raster while their size animates. A screen at rest must look as it
// did when it was first drawn; pictures, shapes and dimmers as they are meant to.
#include <gtest/gtest.h>

#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace sorvane {
namespace {

struct FrameAtRest : ::testing::Test {
  FrameAtRest() {
    GameObject* cam = tw->createObject("Main Camera");
    cam->setLocalPosition({0, 0, -10});
    Value c = Value::object();
    c.set("background", "#203040");
    tw->addComponent(*cam, "Camera", c);
  }
  Sprite* shape(const std::string& name, const char* kind, Vec2 at, Vec2 size, const char* colour,
                int order) {
    return test::addShape(tw, name, kind, at, size, colour, order);
  }
  TextMesh* text(const std::string& name, const std::string& words, Vec2 at, int order) {
    GameObject* o = tw->createObject(name);
    o->setLocalPosition({at.x, at.y, 0});
    Value s = Value::object();
    s.set("text", words);
    s.set("color", "#ffeedd");
    s.set("sortingOrder", order);
    return static_cast<TextMesh*>(tw->addComponent(*o, "TextMesh", s));
  }
  Vec2 screen(Vec2 world) { return tw->mainCamera()->worldToScreen(world, {540, 960}); }
  // The last of `frames` frames drawn by one renderer, as a window draws them one after another.
  std::shared_ptr<Texture> draw(int frames = 1) {
    std::shared_ptr<Texture> t;
    for (int i = 0; i < frames; ++i) t = offscreen.render(*tw, 540, 960);
    EXPECT_TRUE(t);
    return t;
  }
  static uint32_t rgb(const Texture& t, Vec2 p) {
    return t.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) >> 8;
  }
  uint64_t signature() { return offscreen.signature(*tw, 540, 960); }
  test::TestWorld tw{test::shippedAssets()};
  OffscreenRenderer offscreen;
};

TEST_F(FrameAtRest, SignatureChangesWithWhatIsDrawnAndOnlyWithIt) {
  Sprite* panel = shape("panel", "rounded", {0, 0}, {3, 2}, "#ffffff", 0);
  TextMesh* label = text("label", "Hello", {0, 1}, 1);
  GameObject* picture = tw->createObject("picture");
  Value p = Value::object();
  p.set("shape", "image");
  p.set("image", "Art/UI/heart_full");
  auto* image = static_cast<Sprite*>(tw->addComponent(*picture, "Sprite", p));
  const uint64_t first = signature();
  tw.frames(3);
  EXPECT_EQ(signature(), first) << "nothing changed";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"position",
       [&] {
         panel->gameObject().setLocalPosition({0.01f, 0, 0});
       }},
      {"scale",
       [&] {
         panel->gameObject().setLocalScale({1.01f, 1, 1});
       }},
      {"colour", [&] { panel->color.g = 0.5f; }},
      {"size", [&] { panel->size.x = 3.5f; }},
      {"outline", [&] { panel->outlineWidth = 0.05f; }},
      {"corner", [&] { panel->cornerRadius = 0.3f; }},
      {"text", [&] { label->text = "Hello!"; }},
      {"font size", [&] { label->fontSize = 40; }},
      {"image", [&] { image->image = "Art/UI/heart_empty"; }},
      {"hidden", [&] { label->visible = false; }},
      {"inactive", [&] { picture->setActive(false); }},
      {"camera", [&] { tw->mainCamera()->orthographicSize = 4; }},
  };
  uint64_t last = signature();
  for (const auto& [what, change] : changes) {
    change();
    const uint64_t now = signature();
    EXPECT_NE(now, last) << what;
    last = now;
  }
  EXPECT_NE(offscreen.signature(*tw, 270, 480), last) << "another game area";
}

TEST_F(FrameAtRest, AScreenAtRestLooksAsItsFirstFrame) {
  shape("back", "rect", {0, 0}, {20, 20}, "#d08040", 0);
  shape("card", "rounded", {-1, 2}, {3, 1.2f}, "#fff4e0", 1)->outlineWidth = 0.06f;
  shape("dot", "ellipse", {1.5f, -1}, {0.8f, 0.6f}, "#40a060", 1);
  text("title", "A kind nurse", {0, 3.5f}, 2);
  GameObject* pic = tw->createObject("pic");
  pic->setLocalPosition({-1, -2.5f, 0});
  pic->setLocalScale({1.37f, 1.37f, 1});
  Value p = Value::object();
  p.set("shape", "image");
  p.set("image", "Art/UI/heart_full");
  p.set("sortingOrder", 2);
  tw->addComponent(*pic, "Sprite", p);
  const auto first = draw();
  const auto rest = draw(2);
  long off = 0, far = 0;
  for (size_t i = 0; i < first->rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    const int d = std::abs(first->rgba[i] - rest->rgba[i]);
    off += d;
    far += d > 40;
  }
  EXPECT_LT(static_cast<double>(off) / (540 * 960 * 3), 0.5) << "on average";
  EXPECT_LT(far, 600) << "only edges of the rescaled picture may move by a pixel";
}

// A picture made at run time (a download) keeps its colours and its transparency, on its first
// frame and at rest, whether it has transparent pixels or none.
TEST_F(FrameAtRest, APictureMadeAtRunTimeKeepsItsColoursAndItsClearPart) {
  auto picture = [&](const std::string& name, Vec2 at, bool clear_half) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 64;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool clear = clear_half && x >= 32;
        t->rgba.insert(t->rgba.end(), {0x20, 0x90, 0xe0, static_cast<uint8_t>(clear ? 0 : 255)});
      }
    GameObject* o = tw->createObject(name);
    o->setLocalPosition({at.x, at.y, 0});
    Value p = Value::object();
    p.set("shape", "image");
    p.set("size", Value(Value::Array{Value(2.0), Value(2.0)}));
    p.set("sortingOrder", 1);
    static_cast<Sprite*>(tw->addComponent(*o, "Sprite", p))->texture = t;
  };
  picture("half", {-1.5f, 0}, true);
  picture("whole", {1.5f, 0}, false);
  for (int frames : {1, 3}) {
    SCOPED_TRACE(frames == 1 ? "first frame" : "at rest");
    const auto f = draw(frames);
    EXPECT_EQ(rgb(*f, screen({-2, 0})), 0x2090e0u) << "the opaque half";
    EXPECT_EQ(rgb(*f, screen({-1, 0})), 0x203040u) << "the clear half shows the background";
    EXPECT_EQ(rgb(*f, screen({1.5f, 0})), 0x2090e0u) << "the opaque picture";
  }
}

TEST_F(FrameAtRest, WhatAnOpaqueShapeCoversIsLeftOutAndTheRestStillShows) {
  // Half of the red card and the whole of the green one lie under the opaque blue panel; the
  // dimmer spans the whole view between them.
  shape("red", "rounded", {-1.5f, 0}, {2, 1}, "#e02020", 0);
  shape("green", "rounded", {0.5f, 0}, {1, 0.6f}, "#20e020", 0);
  shape("dim", "rect", {0, 0}, {40, 40}, "#000000", 1)->color.a = 0.5f;
  shape("blue", "rect", {0.5f, 0}, {3, 3}, "#2020e0", 2);
  for (int i = 0; i < 3; ++i) {
    const auto px = draw();
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(rgb(*px, screen({0.5f, 0})), 0x2020e0u) << "the panel, over the green card";
    EXPECT_EQ(rgb(*px, screen({-0.9f, 1.4f})), 0x2020e0u) << "the panel's corner";
    const uint32_t red = rgb(*px, screen({-2.2f, 0}));  // the red card's uncovered half, dimmed
    EXPECT_NEAR(static_cast<int>(red >> 16), 0xe0 / 2, 3);
    EXPECT_NEAR(static_cast<int>(red & 255), 0x20 / 2, 3);
    const uint32_t around = rgb(*px, screen({0, 3}));  // the background, dimmed
    EXPECT_NEAR(static_cast<int>(around >> 16), 0x20 / 2, 3);
  }
}

TEST_F(FrameAtRest, ABackgroundPictureTakesThePlaceOfTheBackgroundColourOnlyWhereItCovers) {
  GameObject* bg = tw->createObject("bg");
  Value p = Value::object();
  p.set("shape", "image");
  p.set("image", "Art/Bg/bg0");
  p.set("size", Value(Value::Array{Value(20.0), Value(20.0)}));
  tw->addComponent(*bg, "Sprite", p);
  Sprite* ball = shape("ball", "ellipse", {-2, -2}, {0.8f, 0.8f}, "#40a060", 1);
  draw(3);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("covered, frame " + std::to_string(i));
    ball->gameObject().setLocalPosition({-2 + 0.4f * i, -2, 0});
    const auto f = draw();
    EXPECT_NE(rgb(*f, screen({-2.5f, 3})), 0x203040u);
  }
  // Moved right, it leaves the view's left edge to the background colour.
  bg->setLocalPosition({9, 0, 0});
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE("uncovered, frame " + std::to_string(i));
    const auto f = draw();
    EXPECT_EQ(rgb(*f, screen({-2.5f, 3})), 0x203040u);
    EXPECT_NE(rgb(*f, screen({1, 3})), 0x203040u);
  }
}

// A large picture scaled, whether it fills the screen or is drawn small, as it is or mirrored:
// what shows must be the picture, in its colours, where it belongs.
TEST_F(FrameAtRest, APictureScaledFromItsPixelsShowsThePicture) {
  // The picture's own pixels, cut from its atlas page.
  Log log;
  Resources shipped(test::shippedAssets(), log);
  const AtlasPlace* place = shipped.atlasPlace("Art/Bg/bg1");
  ASSERT_TRUE(place);
  std::ifstream file(shipped.imagePath(place->page), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  const auto page = decodePng(bytes, 4096, 4096);
  ASSERT_TRUE(page);
  auto art = std::make_shared<Texture>();
  art->width = place->w;
  art->height = place->h;
  for (int y = 0; y < place->h; ++y) {
    const auto row =
        page->rgba.begin() + ((static_cast<size_t>(place->y) + y) * page->width + place->x) * 4;
    art->rgba.insert(art->rgba.end(), row, row + static_cast<size_t>(place->w) * 4);
  }
  struct Case {
    const char* what;
    bool flipped;
    int left, top, w, h, block;  // its box on screen, pixels; the side of a compared block
  };
  const Case cases[] = {{"the whole screen", false, 0, 0, 540, 960, 24},
                        {"the whole screen, mirrored", true, 0, 0, 540, 960, 24},
                        {"small, off centre", false, 60, 120, 180, 320, 10},
                        {"small, mirrored", true, 60, 120, 180, 320, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld world{test::shippedAssets()};
    GameObject* cam = world->createObject("Main Camera");
    cam->setLocalPosition({0, 0, -10});
    world->addComponent(*cam, "Camera", Value::object());
    GameObject* bg = world->createObject("bg");
    // 96 pixels a unit, the screen's centre at the origin.
    bg->setLocalPosition({(c.left + c.w / 2.0f - 270) / 96, (480 - c.top - c.h / 2.0f) / 96, 0});
    bg->setLocalScale({c.flipped ? -1.0f : 1.0f, 1, 1});
    Value p = Value::object();
    p.set("shape", "image");
    p.set("image", "Art/Bg/bg1");
    p.set("size", Value(Value::Array{Value(c.w / 96.0), Value(c.h / 96.0)}));
    world->addComponent(*bg, "Sprite", p);
    OffscreenRenderer renderer;
    std::shared_ptr<Texture> shot;
    for (int i = 0; i < 2; ++i) shot = renderer.render(*world, 540, 960);
    ASSERT_TRUE(shot);
    // Block averages on screen against the picture's own at the same place.
    const int b = c.block;
    const double k = static_cast<double>(art->width) / c.w;
    for (int by = 1; by < c.h / b - 1; by += 6)
      for (int bx = 1; bx < c.w / b - 1; bx += 5) {
        double screen[3] = {}, source[3] = {};
        int ns = 0, na = 0;
        for (int y = by * b; y < by * b + b; ++y)
          for (int x = bx * b; x < bx * b + b; ++x, ++ns) {
            const uint32_t px = shot->pixel(c.left + x, c.top + y);
            for (int ch = 0; ch < 3; ++ch) screen[ch] += (px >> (24 - 8 * ch)) & 255;
          }
        for (int y = static_cast<int>(by * b * k); y < static_cast<int>((by * b + b) * k); ++y)
          for (int x = static_cast<int>(bx * b * k); x < static_cast<int>((bx * b + b) * k);
               ++x, ++na) {
            const uint32_t a = art->pixel(c.flipped ? art->width - 1 - x : x, y);
            for (int ch = 0; ch < 3; ++ch) source[ch] += (a >> (24 - 8 * ch)) & 255;
          }
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(screen[ch] / ns, source[ch] / na, 6) << "block " << bx << "," << by;
      }
  }
}

TEST_F(FrameAtRest, TextsWhoseSizeChangesEveryFrameAreNotRasterisedEachFrame) {
  TextMesh* label = text("label", "Popping in", {0, -2}, 1);
  draw();
  const int texts = offscreen.textsRasterised();
  for (int i = 1; i <= 10; ++i) {
    label->gameObject().setLocalScale({1 + 0.05f * i, 1 + 0.05f * i, 1});
    draw();
  }
  EXPECT_EQ(offscreen.textsRasterised(), texts) << "the first raster stood in, stretched";
  draw(2);  // at rest: the text is made at its new size
  EXPECT_EQ(offscreen.textsRasterised(), texts + 1);
}

}  // namespace
}  // namespace sorvane
#endif  // SORVANE_HAVE_SDL
