// The least SDL2 program that shows a frame, for the start-up and memory baselines: it renders
// headless into memory (or opens a window, with --window), clears and presents one frame, prints
// "first_frame_ns T" (the steady clock at that moment) and exits. It links SDL2 alone.
//   baseline_present [--window]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool window = argc > 1 && !std::strcmp(argv[1], "--window");
  SDL_Window* w = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  if (window) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  if (!r) {
    std::fprintf(stderr, "baseline_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 250, 242, 235, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (!window) {
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGB888, &px, 4);
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "first_frame_ns %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  SDL_DestroyRenderer(r);
  if (w) SDL_DestroyWindow(w);
  if (surface) SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
