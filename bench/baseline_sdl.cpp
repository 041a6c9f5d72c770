// The least an SDL2 program must do to draw the render benchmark's frame: one texture copied 200
// times with a tint, 30 text lines rasterised once at start and copied every frame. It prints its
// mean frame time and its time to the first frame, for comparison with BM_SpritesAndTexts.
//   baseline_sdl [--gpu] [--frames N]
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/render_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sorvane::bench;
  bool gpu = false;
  int frames = 300;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--gpu"))
      gpu = true;
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
  }
  const auto start = Clock::now();
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* r = nullptr;
  if (gpu) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "baseline_sdl: %s\n", SDL_GetError());
      return 1;
    }
    window = SDL_CreateWindow("baseline", 0, 0, kAreaW, kAreaH, SDL_WINDOW_HIDDEN);
    r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kAreaW, kAreaH, 32, SDL_PIXELFORMAT_RGBA32);
    r = SDL_CreateSoftwareRenderer(surface);
  }
  if (!r || TTF_Init() != 0) {
    std::fprintf(stderr, "baseline_sdl: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* font =
      TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", static_cast<int>(kTextPx));
  if (!font) {
    std::fprintf(stderr, "baseline_sdl: %s\n", TTF_GetError());
    return 1;
  }
  std::vector<uint8_t> px = spritePixels(64);
  SDL_Texture* sprite =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(sprite, nullptr, px.data(), 64 * 4);
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  struct Line {
    SDL_Texture* tex;
    int w, h;
  };
  std::vector<Line> lines;
  for (int i = 0; i < kLines; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, textLine(i).c_str(), {255, 255, 255, 255});
    lines.push_back({SDL_CreateTextureFromSurface(r, s), s->w, s->h});
    SDL_SetTextureColorMod(lines.back().tex, 0x20, 0x20, 0x20);
    SDL_FreeSurface(s);
  }
  auto drawFrame = [&] {
    SDL_SetRenderDrawColor(r, 250, 242, 235, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      const SpritePlace p = spritePlace(i);
      SDL_SetTextureColorMod(sprite, p.r, p.g, p.b);
      SDL_SetTextureAlphaMod(sprite, p.a);
      const SDL_FRect dst{p.x - kSpritePx / 2, p.y - kSpritePx / 2, kSpritePx, kSpritePx};
      SDL_RenderCopyF(r, sprite, nullptr, &dst);
    }
    for (int i = 0; i < kLines; ++i) {
      const SDL_Rect dst{static_cast<int>(textLeft()),
                         static_cast<int>(textCentreY(i) - lines[i].h / 2.0f), lines[i].w,
                         lines[i].h};
      SDL_RenderCopy(r, lines[i].tex, nullptr, &dst);
    }
    uint32_t one;
    SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &pixel, SDL_PIXELFORMAT_RGBA32, &one, 4);  // waits for the frame
  };
  drawFrame();
  const double first = msSince(start);
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) drawFrame();
  const double mean = msSince(t0) / frames;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  std::printf(
      "baseline_sdl (%s): %.3f ms per frame over %d frames; first frame %.1f ms after start\n",
      info.name, mean, frames, first);
  for (auto& l : lines) SDL_DestroyTexture(l.tex);
  SDL_DestroyTexture(sprite);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyRenderer(r);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
