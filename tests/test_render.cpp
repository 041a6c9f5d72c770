// Drawing: PNG reading and writing, the letterboxed game area, the draw list's order and alpha,
// and frames of the demo style screen drawn offscreen by the window's renderer: text is there, a
// pressed button looks pressed, a tall window gets bars, unchanged text is rasterised once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/texture.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/game_area.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#endif

namespace sorvane {
namespace {

Texture smallPicture() {
  Texture t;
  t.width = 3;
  t.height = 2;
  for (int i = 0; i < 6; ++i)
    t.rgba.insert(t.rgba.end(), {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 30 * i),
                                 static_cast<uint8_t>(7 * i), static_cast<uint8_t>(255 - 50 * i)});
  return t;
}

TEST(Png, RoundTripKeepsEveryPixel) {
  const Texture t = smallPicture();
  auto back = decodePng(encodePng(t), 16, 16);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, t.rgba);
  EXPECT_EQ(back->pixel(1, 0), 0x28e107cdu);  // (40, 225, 7, 205)
  EXPECT_EQ(back->pixel(3, 0), 0u);           // outside
}

TEST(Png, RefusesWhatIsNotAPictureOrTooLarge) {
  const std::vector<uint8_t> png = encodePng(smallPicture());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int max_w, max_h;
  } cases[] = {
      {"empty", {}, 16, 16},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 16, 16},
      {"truncated", std::vector<uint8_t>(png.begin(), png.begin() + 40), 16, 16},
      {"too wide", png, 2, 16},
      {"too tall", png, 16, 1},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(decodePng(c.bytes, c.max_w, c.max_h, &why), nullptr) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

#ifdef SORVANE_HAVE_SDL

TEST(GameArea, KeepsNineBySixteenCentred) {
  const struct {
    int w, h;
    GameArea want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},        // exact
      {1080, 2160, {0, 120, 1080, 1920}},  // taller: bars above and below
      {1536, 2048, {192, 0, 1152, 2048}},  // wider: bars left and right
      {1000, 1000, {218, 0, 563, 1000}},  {0, 960, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const GameArea a = fitGameArea(c.w, c.h);
    EXPECT_EQ(a.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(a.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(a.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(a.h, c.want.h) << c.w << "x" << c.h;
  }
}

TEST(ScreenshotPath, StaysInItsFolder) {
  std::string why;
  EXPECT_EQ(screenshotPath("shots", "title", &why), "shots/title.png");
  EXPECT_EQ(screenshotPath("shots", "title.png", &why), "shots/title.png");
  for (const char* bad : {"", "../up", "a/b", ".hidden", "c:\\x"}) {
    why.clear();
    EXPECT_EQ(screenshotPath("shots", bad, &why), "") << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

struct DrawListTest : ::testing::Test {
  GameObject* sprite(const std::string& name, GameObject* parent, int order, float z = 0) {
    GameObject* o = tw->createObject(name, parent);
    o->setLocalPosition({0, 0, z});
    Value s = Value::object();
    s.set("sortingOrder", order);
    tw->addComponent(*o, "Sprite", s);
    return o;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const DrawItem& d : collectDrawList(*tw)) out.push_back(d.renderer->gameObject().name());
    return out;
  }
  test::TestWorld tw;
};

TEST_F(DrawListTest, SortingOrderThenDepthThenHierarchy) {
  GameObject* a = sprite("a", nullptr, 0);
  sprite("a_child", a, 0);
  sprite("b_below", nullptr, -1);
  sprite("c_behind", nullptr, 0, 1.0f);  // further from the camera: drawn before a
  sprite("d_top", nullptr, 5);
  sprite("e", nullptr, 0);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"b_below", "c_behind", "a", "a_child", "e", "d_top"}));
}

// Past the few items a sort does by insertion, ties still keep hierarchy order, and a depth that
// is not a number (a bad animation) sorts as 0 instead of breaking the order of the rest.
TEST_F(DrawListTest, ManyTiesKeepHierarchyOrderAndADepthNotANumberSortsAsZero) {
  std::vector<std::string> expected[3];
  for (int i = 0; i < 60; ++i) {
    const std::string name = "s" + std::to_string(i);
    const int order = (i * 7) % 3;
    sprite(name, nullptr, order, i == 31 ? std::nanf("") : 0.0f);
    expected[order].push_back(name);
  }
  std::vector<std::string> all;
  for (const auto& e : expected) all.insert(all.end(), e.begin(), e.end());
  EXPECT_EQ(names(), all);
}

TEST_F(DrawListTest, InactiveHiddenAndDisabledAreLeftOutAndGroupsMultiplyAlpha) {
  GameObject* outer = tw->createObject("outer");
  Value half = Value::object();
  half.set("alpha", 0.5);
  tw->addComponent(*outer, "CanvasGroup", half);
  GameObject* inner = tw->createObject("inner", outer);
  tw->addComponent(*inner, "CanvasGroup", half);
  sprite("deep", inner, 0);
  sprite("shallow", outer, 0);
  sprite("free", nullptr, 0);
  sprite("off", nullptr, 0)->setActive(false);
  sprite("under_off", tw->find("off"), 0);
  tw->find("free")->getComponent<Sprite>()->visible = false;
  sprite("disabled", nullptr, 0)->getComponent<Sprite>()->enabled = false;
  std::vector<DrawItem> items = collectDrawList(*tw);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].renderer->gameObject().name(), "deep");
  EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
  EXPECT_EQ(items[1].renderer->gameObject().name(), "shallow");
  EXPECT_FLOAT_EQ(items[1].alpha, 0.5f);
}

bool near(uint32_t px, Color c, int tolerance) {
  auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  const int r = static_cast<int>(px >> 24), g = static_cast<int>((px >> 16) & 255),
            b = static_cast<int>((px >> 8) & 255);
  return std::abs(r - ch(c.r)) <= tolerance && std::abs(g - ch(c.g)) <= tolerance &&
         std::abs(b - ch(c.b)) <= tolerance;
}

struct DemoFrame : ::testing::Test {
  DemoFrame() : tw(test::shippedAssets()) {
    EXPECT_TRUE(tw->loadScene("Scenes/Demo"));
    tw.frames(2);
  }
  std::shared_ptr<Texture> frame(int w = 540, int h = 960) {
    std::string why;
    auto t = offscreen.render(*tw, w, h, &why);
    EXPECT_TRUE(t) << why;
    return t;
  }
  Color palette(const char* name) {
    Color c;
    EXPECT_TRUE(tw->paletteColor(name, c)) << name;
    return c;
  }
  // The screen pixel of a point offset (world units) from an object.
  Vec2 at(const std::string& path, Vec2 offset = {}) {
    GameObject* o = tw->find(path);
    EXPECT_NE(o, nullptr) << path;
    const Vec3 p = o ? o->worldPosition() : Vec3{};
    return tw->mainCamera()->worldToScreen({p.x + offset.x, p.y + offset.y}, tw->screenSize());
  }
  static uint32_t pixel(const Texture& t, Vec2 p) {
    return t.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Pixels of the colour in rows [top, bottom).
  static int count(const Texture& t, Color c, int top, int bottom, int tolerance = 40) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < t.width; ++x) n += near(t.pixel(x, y), c, tolerance);
    return n;
  }
  test::TestWorld tw;
  OffscreenRenderer offscreen;
};

TEST_F(DemoFrame, ButtonFacesShowTheirState) {
  // Above the label, inside the face: the normal button shows its "off" face, the pressed one
  // its "on" face, a step lower.
  const std::string normal = "demoStyle/buttons/INPUT_BUTTON_OK",
                    pressed = "demoStyle/buttons/INPUT_BUTTON_CLOSE";
  auto f = frame();
  EXPECT_TRUE(near(pixel(*f, at(normal + "/off", {0, 0.3f})), palette("primary"), 1));
  EXPECT_TRUE(near(pixel(*f, at(pressed + "/on", {0, 0.3f})), palette("primary_dark"), 1));
  // Releasing the pressed one brings its normal face back.
  tw->find(pressed + "/on")->setActive(false);
  tw->find(pressed + "/off")->setActive(true);
  f = frame();
  EXPECT_TRUE(near(pixel(*f, at(pressed + "/off", {0, 0.3f})), palette("primary"), 1));
}

TEST_F(DemoFrame, TextIsDrawn) {
  const Vec2 title = at("demoStyle/header/title");
  const int top = static_cast<int>(title.y) - 25, bottom = static_cast<int>(title.y) + 25;
  auto f = frame();
  EXPECT_GT(count(*f, palette("text"), top, bottom), 800);
  tw->find("demoStyle/header/title")->getComponent<TextMesh>()->text = "";
  f = frame();
  EXPECT_EQ(count(*f, palette("text"), top, bottom), 0);
}

TEST_F(DemoFrame, CharactersTheFontLacksComeFromAnotherFace) {
  // Two faces named here, whatever else the machine has: U+1D49C is only in DejaVu Math TeX Gyre;
  // U+3042 and U+3044 are in neither, so both come out as the same missing-glyph box. A working
  // fallback draws the first differently.
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  OffscreenRenderer two_faces({dejavu + "DejaVuSans.ttf", dejavu + "DejaVuMathTeXGyre.ttf"});
  auto* body = tw->find("demoStyle/type/body")->getComponent<TextMesh>();
  auto drawn = [&](const char* text) {
    body->text = text;
    std::string why;
    auto f = two_faces.render(*tw, 540, 960, &why);
    EXPECT_TRUE(f) << why;
    return f ? f->rgba : std::vector<uint8_t>{};
  };
  const auto script_a = drawn("\xF0\x9D\x92\x9C"), hiragana_a = drawn("\xE3\x81\x82"),
             hiragana_i = drawn("\xE3\x81\x84");
  EXPECT_EQ(hiragana_a, hiragana_i);
  EXPECT_NE(script_a, hiragana_a);
}

TEST_F(DemoFrame, WrappedTextTakesMoreLinesInANarrowerBox) {
  auto* text = tw->find("demoStyle/popup/anim/base/Canvas/Text")->getComponent<UIText>();
  auto rowsWithText = [&] {
    auto f = frame();
    int rows = 0;
    for (int y = 0; y < f->height; ++y) rows += count(*f, palette("text"), y, y + 1, 30) > 0;
    return rows;
  };
  text->size.y = 4.0f;  // room for every line, so the text wraps rather than shrinks
  const int wide = rowsWithText();
  text->size.x = 2.0f;
  const int narrow = rowsWithText();
  EXPECT_GT(narrow, wide + 20);  // at least one line more of ~28 px text
}

TEST_F(DemoFrame, TallWindowIsLetterboxed) {
  tw.platform.setScreenSize({1080, 1920});  // the game area of a 1080 x 2160 window
  auto f = frame(1080, 2160);
  const Color black{0, 0, 0, 1};
  EXPECT_EQ(count(*f, black, 0, 120, 0), 1080 * 120);
  EXPECT_EQ(count(*f, black, 2040, 2160, 0), 1080 * 120);
  EXPECT_EQ(count(*f, black, 120, 121, 0), 0);
  EXPECT_EQ(count(*f, black, 2039, 2040, 0), 0);
  Vec2 p = at("demoStyle/buttons/INPUT_BUTTON_CLOSE/on", {0, 0.3f});
  EXPECT_TRUE(near(pixel(*f, {p.x, p.y + 120}), palette("primary_dark"), 1));
}

TEST_F(DemoFrame, UnchangedTextIsRasterisedOnce) {
  frame();
  const int first = offscreen.textsRasterised();
  EXPECT_GT(first, 10);
  tw.frames(3);
  frame();
  EXPECT_EQ(offscreen.textsRasterised(), first);
  tw->find("demoStyle/type/body")->getComponent<TextMesh>()->text = "Changed";
  frame();
  EXPECT_EQ(offscreen.textsRasterised(), first + 1);
}

TEST_F(DemoFrame, ScreenshotFileHoldsTheFrame) {
  const std::string dir = test::tempDir("shots");
  EXPECT_EQ(saveOffscreenScreenshot(*tw, dir, "demo"), "");
  std::ifstream in(dir + "/demo.png", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto saved = decodePng(bytes, 4096, 4096);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rgba, frame()->rgba);
  EXPECT_NE(saveOffscreenScreenshot(*tw, dir, "../escape"), "");
  EXPECT_FALSE(std::filesystem::exists(dir + "/../escape.png"));
}

#endif  // SORVANE_HAVE_SDL

}  // namespace
}  // namespace sorvane
