// The busiest frames of the game (bench/busy_scenes.h) drawn by the window's renderer on SDL's
// software renderer at 540x960, into a surface of a window's pixel format (XRGB8888), each
// reached by playing the shipped scenario from a fresh save. The frames after the first are a
// screen at rest (its shapes and pictures come from the raster cache).
// bench/run compares them with bench/baseline_sdl drawing the same pictures, shapes and texts.
#ifdef SORVANE_BENCH_GAME
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/busy_scenes.h"
#include "bench/game_session.h"
#include "bench/render_scene.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/world.h"

namespace sorvane::bench {
namespace {

void BM_BusyFrame(benchmark::State& state, const std::string& name) {
  const BusyScene* scene = findBusyScene(name);
  GameSession session;
  std::string why;
  if (!scene || !session.ok() || !reachBusyScene(session, *scene, why)) {
    state.SkipWithError(session.ok() ? why.c_str() : session.error().c_str());
    return;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kAreaW, kAreaH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  auto frame = std::make_unique<FrameRenderer>(renderer);
  const GameArea area{0, 0, kAreaW, kAreaH};
  auto finish = [renderer] {
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  };
  frame->render(session.world(), area);  // pictures decoded and texts rasterised: not measured
  finish();
  for (auto _ : state) {
    frame->render(session.world(), area);
    finish();
  }
  state.counters["items"] = frame->stats().items;
  state.counters["draw_calls"] = frame->stats().draw_calls;
  state.counters["rasters"] = frame->stats().rasters;
  frame.reset();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(BM_BusyFrame, play_note_step, std::string("play_note_step"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyFrame, chara_select, std::string("chara_select"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyFrame, popup_over_select, std::string("popup_over_select"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane::bench
#endif
