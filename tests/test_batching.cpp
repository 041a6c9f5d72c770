// The drawing path's batching: pieces regrouped by texture draw the same pixels as drawing each
// in order, in fewer calls; a piece under a later opaque rectangle is left out; texts share
// atlas pages and draw from them as from a texture of their own; and only the topmost of
// several full-screen dimmers is drawn.
#include <gtest/gtest.h>

#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/font_library.h"
#include "engine/platform/sdl/geometry.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/platform/sdl/text_cache.h"
#include "engine/platform/sdl/text_layout.h"
#include "engine/renderables.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "ui/outline_text.h"

namespace sorvane {
namespace {

// A software renderer drawing into a surface of its own.
struct Canvas {
  Canvas(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {
    SDL_SetRenderDrawColor(renderer, 250, 240, 230, 255);
    SDL_RenderClear(renderer);
  }
  ~Canvas() {
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // A 16 x 16 texture of a colour whose alpha falls off to the right.
  SDL_Texture* texture(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            SDL_MapRGBA(s->format, r, g, b, static_cast<Uint8>(255 - x * 12));
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
    textures.push_back(t);
    return t;
  }
  std::vector<Uint32> pixels() const {
    const auto* p = static_cast<const Uint32*>(surface->pixels);
    return {p, p + surface->w * surface->h};
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::vector<SDL_Texture*> textures;
};

// One thing to draw: a quad of a texture, or a shape (no texture), plain or with a soft edge.
struct Item {
  int texture;  // -1: a shape
  float x, y, w, h;
  Uint8 alpha;
  bool soft;
};

void drawItem(GeometryBatch& batch, const std::vector<SDL_Texture*>& textures, const Item& it) {
  const SDL_FPoint q[4] = {
      {it.x, it.y}, {it.x + it.w, it.y}, {it.x + it.w, it.y + it.h}, {it.x, it.y + it.h}};
  const SDL_Color c{90, 140, 200, it.alpha};
  if (it.texture >= 0)
    drawQuad(batch, textures[static_cast<size_t>(it.texture)], q, {0, 0, 1, 1}, c);
  else if (it.soft)
    fillPath(batch, rectPath({it.x + it.w / 2, it.y + it.h / 2}, it.w / 2, it.h / 2), c);
  else
    drawQuad(batch, nullptr, q, {0, 0, 1, 1}, c);
}

// Rows of pictures of three textures with shapes between, some overlapping, and an opaque
// rectangle over part of them: what a screen of cells and badges looks like to the batch.
std::vector<Item> busyLayout() {
  std::vector<Item> items;
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 6; ++col) {
      const float x = 4.0f + col * 40 + next(3), y = 4.0f + row * 30 + next(3);
      items.push_back({next(3), x, y, 30, 20, 255, false});
      items.push_back({-1, x + 10.5f, y + 8, 24, 14, 160, next(2) == 1});  // overlaps its cell
      if (next(4) == 0) items.push_back({next(3), x + 20, y + 12, 30, 20, 200, false});
    }
  items.push_back({-1, 50, 60, 100, 90, 255, false});  // opaque: what is inside is not drawn
  items.push_back({0, 60, 70, 20, 20, 255, false});    // drawn over it
  return items;
}

TEST(GeometryBatch, RegroupedPiecesDrawTheSamePixelsInFewerCalls) {
  const std::vector<Item> items = busyLayout();
  Canvas batched(260, 380), in_order(260, 380);
  for (Canvas* c : {&batched, &in_order})
    for (Uint8 k = 0; k < 3; ++k) c->texture(static_cast<Uint8>(200 - 60 * k), 80, 60 * k);

  GeometryBatch batch(batched.renderer);
  for (const Item& it : items) drawItem(batch, batched.textures, it);
  batch.flush();
  // The same items, each flushed as soon as it is drawn: the order they were given in.
  GeometryBatch one_by_one(in_order.renderer);
  for (const Item& it : items) {
    drawItem(one_by_one, in_order.textures, it);
    one_by_one.flush();
  }
  EXPECT_EQ(batched.pixels(), in_order.pixels());
  EXPECT_LT(batch.drawCalls(), one_by_one.drawCalls() / 4)
      << batch.drawCalls() << " calls against " << one_by_one.drawCalls();
  // What lay inside the opaque rectangle was left out.
  EXPECT_LT(batch.triangles(), one_by_one.triangles());
}

TEST(GeometryBatch, OverlappingPiecesKeepTheirOrder) {
  // A over B over A, each overlapping the one before: three runs, not two.
  Canvas c(64, 64);
  SDL_Texture* a = c.texture(200, 0, 0);
  SDL_Texture* b = c.texture(0, 0, 200);
  GeometryBatch batch(c.renderer);
  const SDL_FPoint q1[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  const SDL_FPoint q2[4] = {{20, 20}, {50, 20}, {50, 50}, {20, 50}};
  const SDL_FPoint q3[4] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
  drawQuad(batch, a, q1, {0, 0, 1, 1}, {255, 255, 255, 255});
  drawQuad(batch, b, q2, {0, 0, 1, 1}, {255, 255, 255, 255});
  drawQuad(batch, a, q3, {0, 0, 1, 1}, {255, 255, 255, 255});
  batch.flush();
  EXPECT_EQ(batch.drawCalls(), 3);
}

TEST(TextCache, TextsShareAPageAndDrawAsFromTheirOwnTexture) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  Canvas paged(400, 300), own(400, 300);
  TextCache cache(paged.renderer, fonts);
  TextStyle style;
  style.px = 22;
  const std::vector<std::string> texts = {"Poppy", "A little clinic by the sea", "Carry on",
                                          "Symptom", "Patient chart"};
  GeometryBatch batch(paged.renderer);
  SDL_Texture* page = nullptr;
  float y = 10;
  for (const std::string& t : texts) {
    const TextImage* img = cache.get(t, style);
    ASSERT_NE(img, nullptr) << t;
    if (!page) page = img->texture;
    EXPECT_EQ(img->texture, page) << t << " is not on the first text's page";
    const SDL_FPoint q[4] = {{10, y},
                             {10.0f + img->width, y},
                             {10.0f + img->width, y + img->height},
                             {10, y + img->height}};
    drawQuad(batch, img->texture, q, within(img->uv, {0, 0, 1, 1}), {60, 40, 30, 255});
    // The same raster as a texture of its own, where a cache without pages put it.
    SDL_Surface* s = rasteriseText(fonts, t, style);
    ASSERT_NE(s, nullptr);
    SDL_Texture* alone = SDL_CreateTextureFromSurface(own.renderer, s);
    SDL_SetTextureBlendMode(alone, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(alone, 60, 40, 30);
    const SDL_Rect to{10, static_cast<int>(y), s->w, s->h};
    SDL_RenderCopy(own.renderer, alone, nullptr, &to);
    SDL_DestroyTexture(alone);
    SDL_FreeSurface(s);
    y += img->height + 8.0f;
  }
  batch.flush();
  EXPECT_EQ(batch.drawCalls(), 1);
  EXPECT_EQ(paged.pixels(), own.pixels());
  SDL_FPoint uv;
  EXPECT_TRUE(cache.whiteOf(page, &uv));
}

TEST(TextCache, PagesOverBudgetAreLetGoAndTheirTextsMadeAgain) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  Canvas c(16, 16);
  TextCache cache(c.renderer, fonts);
  TextStyle style;
  style.px = 90;
  const std::string line(40, 'W');
  const TextImage* first = cache.get("0 " + line, style);
  ASSERT_NE(first, nullptr);
  // Each frame a new wide text: the pages fill, and the least recently drawn go.
  for (int i = 1; i < 120; ++i) {
    ASSERT_NE(cache.get(std::to_string(i) + " " + line, style), nullptr) << i;
    cache.endFrame();
  }
  EXPECT_LE(cache.bytes(), size_t{16} << 20);
  const int before = cache.rasterised();
  ASSERT_NE(cache.get("0 " + line, style), nullptr);
  EXPECT_EQ(cache.rasterised(), before + 1);  // let go with its page, made again
}

// An outlined text drawn from one raster looks as its nine copies drawn one over another: the
// same pixels but for rounding where outline and text blend.
TEST(OutlinedText, OneRasterLooksAsTheNineCopies) {
  int rasters = 0;  // of the last frame drawn
  auto frame = [&rasters](bool outline_component) {
    test::TestWorld tw{test::shippedAssets()};
    GameObject* cam = tw->createObject("Main Camera");
    cam->setLocalPosition({0, 0, -10});
    Value cv = Value::object();
    cv.set("background", "#f0c040");
    tw->addComponent(*cam, "Camera", cv);
    auto text = [&](const std::string& name, Vec3 at, const char* colour) {
      GameObject* o = tw->createObject(name);
      o->setLocalPosition(at);
      Value t = Value::object();
      t.set("text", "Patient chart");
      t.set("fontSize", 44);
      t.set("bold", true);
      t.set("sortingOrder", 3);
      t.set("color", colour);
      tw->addComponent(*o, "TextMesh", t);
      return o;
    };
    const float size = 0.03f;
    if (outline_component) {
      Value o = Value::object();
      o.set("outlineColor", "#b04020");
      o.set("size", size);
      tw->addComponent(*text("title", {0, 0, 0}, "#ffffff"), "OutlineText", o);
    } else {  // the same nine, as texts of their own
      for (const Vec3& d : OutlineText::fontPositions)
        text("copy", {d.x * size, d.y * size, d.z * size}, "#b04020");
      text("title", {0, 0, 0}, "#ffffff");
    }
    tw.frames(2);
    OffscreenRenderer offscreen;
    auto f = offscreen.render(*tw, 540, 960);
    EXPECT_TRUE(f);
    rasters = offscreen.textsRasterised();
    return f ? f->rgba : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> one = frame(true);
  EXPECT_EQ(rasters, 2);  // the text, and the nine together
  const std::vector<uint8_t> nine = frame(false);
  EXPECT_EQ(rasters, 1);
  ASSERT_EQ(one.size(), nine.size());
  int largest = 0, differ = 0, text_pixels = 0;
  for (size_t i = 0; i < one.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(one[i + c] - nine[i + c]));
    largest = std::max(largest, d);
    differ += d > 0;
    text_pixels += nine[i] != 0xf0 || nine[i + 1] != 0xc0 || nine[i + 2] != 0x40;
  }
  EXPECT_GT(text_pixels, 2000);
  EXPECT_LE(largest, 6);
  EXPECT_LT(differ, text_pixels / 2);
}

// A camera over a white background (96 pixels a unit) and full-screen rectangles over it,
// drawn offscreen.
struct Dimmers : ::testing::Test {
  Dimmers() {
    GameObject* cam = tw->createObject("Main Camera");
    cam->setLocalPosition({0, 0, -10});
    Value cv = Value::object();
    cv.set("background", "#ffffff");
    tw->addComponent(*cam, "Camera", cv);
  }
  void rect(const char* name, const char* colour, float alpha, int order) {
    test::addShape(tw, name, "rect", {0, 0}, {40, 40}, colour, order)->color.a = alpha;
  }
  uint32_t centre() {
    std::string why;
    auto f = offscreen.render(*tw, 540, 960, &why);
    EXPECT_TRUE(f) << why;
    return f ? f->pixel(270, 480) : 0;
  }
  test::TestWorld tw{test::shippedAssets()};
  OffscreenRenderer offscreen;
};

TEST_F(Dimmers, OnlyTheTopmostDimmerIsDrawn) {
  rect("dim", "#1a1420", 0.5f, 50);
  const uint32_t one = centre();
  rect("dim2", "#1a1420", 0.5f, 60);
  rect("dim3", "#1a1420", 0.5f, 70);
  EXPECT_EQ(centre(), one);
  // A light veil is no dimmer: it still shows under the dimmer.
  rect("veil", "#ffe0e0", 0.6f, 40);
  rect("tint", "#ff0000", 0.6f, 45);
  EXPECT_NE(centre(), one);
}

}  // namespace
}  // namespace sorvane

#endif  // SORVANE_HAVE_SDL
