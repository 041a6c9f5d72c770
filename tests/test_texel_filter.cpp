// The batch's filtering on OpenGL: a run whose texels fall one to a pixel is drawn unfiltered and
// shows what filtering shows; a run that scales its texture is filtered, also when the same
// texture is drawn unfiltered later in the frame. Needs a display: the ctest entry
// window.texel_filter runs it under Xvfb (SORVANE_TEST_GL set); elsewhere it is skipped.
#include <gtest/gtest.h>

#ifdef SORVANE_HAVE_SDL
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/sdl/geometry.h"

namespace sorvane {
namespace {

constexpr int kSide = 32;  // texture side; a white 3 x 3 block in its corner, noise elsewhere
constexpr int kW = 96, kH = 80;

struct Quad;

class TexelFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("SORVANE_TEST_GL") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for OpenGL";
    window_ = SDL_CreateWindow("texel filter", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE))
      GTEST_SKIP() << "no accelerated renderer";
  }
  void TearDown() override {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Texture* noise(uint32_t seed) {
    std::vector<Uint32> px(kSide * kSide);
    for (size_t i = 0; i < px.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      const int x = static_cast<int>(i) % kSide, y = static_cast<int>(i) / kSide;
      px[i] = x < 3 && y < 3 ? ~0u : (seed >> 8) | 0xff000000u;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    SDL_UpdateTexture(t, nullptr, px.data(), kSide * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_.push_back(t);
    return t;
  }
  void clear() {
    SDL_SetRenderDrawColor(renderer_, 40, 60, 80, 255);
    SDL_RenderClear(renderer_);
  }
  std::vector<Uint32> pixels() {
    std::vector<Uint32> px(kW * kH);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
    return px;
  }
  // The batch left page unfiltered, and drew what quads draw each by itself, filtered.
  void expectUnfilteredAsFiltered(SDL_Texture* page, const std::vector<Quad>& quads);
  static bool whiteOf(void*, SDL_Texture*, SDL_FPoint* uv) {
    *uv = {1.5f / kSide, 1.5f / kSide};
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

// A quad of texels (tx, ty, tw, th) of a kSide texture over pixels (x, y, w, h); no texture: a
// shape, from the white block.
struct Quad {
  SDL_Texture* texture;
  float x, y, w, h;
  int tx, ty, tw, th;
};

void draw(GeometryBatch& batch, const Quad& q) {
  const SDL_FPoint c[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w, q.y + q.h}, {q.x, q.y + q.h}};
  const SDL_FRect uv{static_cast<float>(q.tx) / kSide, static_cast<float>(q.ty) / kSide,
                     static_cast<float>(q.tw) / kSide, static_cast<float>(q.th) / kSide};
  drawQuad(batch, q.texture, c, uv, {230, 200, 255, 220});
}

// Each quad drawn by itself, filtered, the way the batch drew before it chose a filter.
void drawFiltered(SDL_Renderer* r, const std::vector<Quad>& quads, SDL_Texture* white_from) {
  for (const Quad& q : quads) {
    SDL_Texture* t = q.texture ? q.texture : white_from;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const float u0 = q.texture ? static_cast<float>(q.tx) / kSide : 1.5f / kSide,
                v0 = q.texture ? static_cast<float>(q.ty) / kSide : 1.5f / kSide,
                u1 = q.texture ? static_cast<float>(q.tx + q.tw) / kSide : u0,
                v1 = q.texture ? static_cast<float>(q.ty + q.th) / kSide : v0;
    const SDL_Color c{230, 200, 255, 220};
    const SDL_Vertex v[4] = {{{q.x, q.y}, c, {u0, v0}},
                             {{q.x + q.w, q.y}, c, {u1, v0}},
                             {{q.x + q.w, q.y + q.h}, c, {u1, v1}},
                             {{q.x, q.y + q.h}, c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, t, v, 4, idx, 6);
    SDL_RenderFlush(r);
  }
}

void TexelFilter::expectUnfilteredAsFiltered(SDL_Texture* page, const std::vector<Quad>& quads) {
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  ASSERT_EQ(SDL_GetTextureScaleMode(page, &mode), 0);
  EXPECT_EQ(mode, SDL_ScaleModeNearest);
  const std::vector<Uint32> batched = pixels();
  clear();
  drawFiltered(renderer_, quads, page);
  EXPECT_EQ(batched, pixels());
}

TEST_F(TexelFilter, OneTexelToAPixelIsDrawnUnfilteredWithTheSamePixels) {
  SDL_Texture* page = noise(7);
  const std::vector<Quad> quads = {
      {page, 10, 10, 20, 20, 4, 4, 20, 20},
      {nullptr, 36, 8, 30.5f, 12.25f, 0, 0, 0, 0},  // a shape, at any size
      {page, 40, 30, 12, 9, 17, 5, 12, 9},
  };
  GeometryBatch batch(renderer_);
  batch.setWhiteLookup(&TexelFilter::whiteOf, nullptr);
  clear();
  for (const Quad& q : quads) draw(batch, q);
  batch.flush();
  EXPECT_EQ(batch.drawCalls(), 1);
  expectUnfilteredAsFiltered(page, quads);
}

TEST_F(TexelFilter, AScaledRunIsFilteredThoughTheTextureIsDrawnUnfilteredAfterIt) {
  SDL_Texture* page = noise(11);
  SDL_Texture* other = noise(23);
  // page scaled, other over it, page one to one over that: three runs, page's twice.
  const std::vector<Quad> quads = {
      {page, 8.25f, 6.5f, 33, 27, 4, 4, 20, 16},
      {other, 30, 20, 20, 20, 5, 5, 20, 20},
      {page, 40, 30, 16, 16, 8, 8, 16, 16},
  };
  GeometryBatch batch(renderer_);
  for (int frame = 0; frame < 2; ++frame) {  // the second frame starts with page unfiltered
    clear();
    for (const Quad& q : quads) draw(batch, q);
    batch.flush();
  }
  expectUnfilteredAsFiltered(page, quads);
}

}  // namespace
}  // namespace sorvane
#endif
