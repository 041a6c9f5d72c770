// The busiest frames of the game (bench/busy_scenes.h) drawn by the window's renderer in a hidden
// 540x960 window on SDL's accelerated renderer (OpenGL; Mesa's llvmpipe under Xvfb) and
// presented, each reached by playing the shipped scenario from a fresh save. bench/run compares
// them with bench/baseline_sdl --window drawing the same pictures, shapes and texts on the same
// renderer, with llvmpipe rasterising on the calling thread so its processor time is counted.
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

// A busy screen reached from a fresh save, and a hidden window of the game area's size.
class BusyRig {
 public:
  explicit BusyRig(const std::string& name) {
    const BusyScene* scene = findBusyScene(name);
    if (!session_.ok()) {
      why_ = session_.error();
    } else if (!scene) {
      why_ = "no busy scene " + name;
    } else if (reachBusyScene(session_, *scene, why_)) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kAreaW,
                                   kAreaH, SDL_WINDOW_HIDDEN);
      renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
      if (renderer_)
        frame_ = std::make_unique<FrameRenderer>(renderer_);
      else
        why_ = std::string("no accelerated renderer: ") + SDL_GetError();
    }
  }
  ~BusyRig() {
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  BusyRig(const BusyRig&) = delete;
  BusyRig& operator=(const BusyRig&) = delete;

  // False with the reason given to the benchmark when the screen could not be reached.
  bool ready(benchmark::State& state) {
    if (frame_) return true;
    state.SkipWithError(why_.c_str());
    return false;
  }
  World& world() { return session_.world(); }
  FrameRenderer& frame() { return *frame_; }
  SDL_Renderer* renderer() { return renderer_; }
  const GameArea area{0, 0, kAreaW, kAreaH};

 private:
  GameSession session_;
  std::string why_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameRenderer> frame_;
};

void BM_BusyFrame(benchmark::State& state, const std::string& name) {
  BusyRig rig(name);
  if (!rig.ready(state)) return;
  auto finish = [&rig] {  // presented, and waited for: reading a pixel back runs what is queued
    SDL_RenderPresent(rig.renderer());
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(rig.renderer(), &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  };
  rig.frame().render(rig.world(), rig.area);  // pictures decoded and texts rasterised: not measured
  finish();
  for (auto _ : state) {
    rig.frame().render(rig.world(), rig.area);
    finish();
  }
  state.counters["items"] = rig.frame().stats().items;
  state.counters["draw_calls"] = rig.frame().stats().draw_calls;
}
BENCHMARK_CAPTURE(BM_BusyFrame, play_note_step, std::string("play_note_step"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyFrame, chara_select, std::string("chara_select"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyFrame, popup_over_select, std::string("popup_over_select"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyFrame, title, std::string("title"))->Unit(benchmark::kMillisecond);

// What a window pays for a still frame before it finds there is nothing to draw: the draw list,
// and its signature.
void BM_StillFrameCheck(benchmark::State& state, const std::string& name) {
  BusyRig rig(name);
  if (!rig.ready(state)) return;
  rig.frame().render(rig.world(), rig.area);
  for (auto _ : state) benchmark::DoNotOptimize(rig.frame().prepare(rig.world(), rig.area));
  state.counters["items"] = rig.frame().stats().items;
}
BENCHMARK_CAPTURE(BM_StillFrameCheck, chara_select, std::string("chara_select"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillFrameCheck, popup_over_select, std::string("popup_over_select"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane::bench
#endif
