// The window renderer's costs: the 200-sprite, 30-line frame that bench/baseline_sdl.cpp draws
// with bare SDL calls, the demo screen, and the time from nothing to the demo's first frame.
// Software rendering always; the GPU renderer too when a display is there (SORVANE_BENCH_GPU=1).
#ifdef SORVANE_HAVE_SDL
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/register.h"
#include "bench/render_scene.h"
#include "engine/object.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/registry.h"
#include "engine/renderables.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {
namespace {

// The registry gets the engine's and the game's components before the World is made from it, so
// scenes can name either kind as soon as the constructor returns.
struct BenchWorld {
  BenchWorld() {
    registerEngineComponents(registry);
    registerGameComponents(registry);
    WorldOptions o;
    o.assets_dir = SORVANE_SOURCE_ASSETS;
    o.echo_log = false;
    world = std::make_unique<World>(registry, platform, o);
  }
  // Members are destroyed in reverse order, so world goes first, while the registry and platform
  // it was built from still exist. Keep world declared last.
  ComponentRegistry registry;
  HeadlessPlatform platform;
  std::unique_ptr<World> world;
};

// The shared frame as scene objects.
void buildSpriteScene(World& w) {
  GameObject* cam = w.createObject("Main Camera");
  cam->setLocalPosition({0, 0, -10});
  w.addComponent(*cam, "Camera", Value::object());
  // One picture serves all the sprites: each holds a shared_ptr to it, which keeps it alive after
  // this function returns.
  auto picture = std::make_shared<Texture>();
  picture->width = picture->height = 64;
  picture->rgba = bench::spritePixels(64);
  // Pixels count from the top left with y downward; world units count from the middle with y
  // upward, hence the swapped subtraction for y. At 96 px per unit, a point 96 px right of the
  // middle and 96 px above it becomes (1, 1, 0).
  auto toWorld = [](float x, float y) {
    return Vec3{(x - bench::kAreaW / 2.0f) / bench::kPxPerUnit,
                (bench::kAreaH / 2.0f - y) / bench::kPxPerUnit, 0};
  };
  const float size = bench::kSpritePx / bench::kPxPerUnit;
  for (int i = 0; i < bench::kSprites; ++i) {
    const bench::SpritePlace p = bench::spritePlace(i);
    GameObject* o = w.createObject(std::string("s").append(std::to_string(i)));
    o->setLocalPosition(toWorld(p.x, p.y));
    Value s = Value::object();
    s.set("shape", "image");
    s.set("size", Value(Value::Array{Value(size), Value(size)}));
    // Bytes become fractions, so a channel of 51 is passed as 0.2.
    s.set("color", Value(Value::Array{Value(p.r / 255.0), Value(p.g / 255.0), Value(p.b / 255.0),
                                      Value(p.a / 255.0)}));
    // The cast holds only while the name "Sprite" is registered to the Sprite class. The texture
    // is set on the component itself, so no image file is named or needed.
    static_cast<Sprite*>(w.addComponent(*o, "Sprite", s))->texture = picture;
  }
  for (int i = 0; i < bench::kLines; ++i) {
    GameObject* o = w.createObject(std::string("t").append(std::to_string(i)));
    o->setLocalPosition(toWorld(bench::textLeft(), bench::textCentreY(i)));
    Value s = Value::object();
    s.set("text", bench::textLine(i));
    s.set("fontSize", 25);  // 25 x 0.1 / 10 units x 96 px per unit = 24 px
    s.set("anchor", "middle_left");
    s.set("alignment", "left");
    s.set("color", "#202020");
    s.set("sortingOrder", 1);
    w.addComponent(*o, "TextMesh", s);
  }
}

// A target to draw on: a software surface, or a hidden GPU window when asked and possible.
struct Target {
  // A failed step leaves renderer null instead of throwing, so callers test renderer before
  // drawing.
  explicit Target(bool gpu) {
    if (gpu) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
      // Set only after the init succeeded, so that the destructor quits the video subsystem
      // exactly when this object started it.
      video = true;
      window = SDL_CreateWindow("bench", 0, 0, bench::kAreaW, bench::kAreaH, SDL_WINDOW_HIDDEN);
      if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, bench::kAreaW, bench::kAreaH, 32,
                                               SDL_PIXELFORMAT_RGBA32);
      renderer = SDL_CreateSoftwareRenderer(surface);
    }
  }
  // The renderer goes before the window or surface it draws on, and the subsystem last. A software
  // renderer does not own its surface, so that is freed separately.
  ~Target() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Waits for the frame to be drawn: reading a pixel back ends every queued command.
  void finish() {
    // One RGBA32 pixel takes four bytes, which is both the size of px and the pitch passed. The
    // value read is not used.
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  }
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool video = false;
};

bool gpuWanted() {
  // Only the first character counts: "1" and "10" turn the GPU runs on; unset, empty, "0" and
  // "yes" do not.
  const char* v = std::getenv("SORVANE_BENCH_GPU");
  return v && *v == '1';
}

// Expects a world with its scene already built. The world is not stepped here, so every timed
// frame draws the same state.
void runFrames(benchmark::State& state, World& w, bool gpu) {
  Target target(gpu);
  if (!target.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  auto frame = std::make_unique<FrameRenderer>(target.renderer);
  const GameArea area{0, 0, bench::kAreaW, bench::kAreaH};
  frame->render(w, area);  // warm the caches: later frames are the steady state
  target.finish();
  for (auto _ : state) {
    frame->render(w, area);
    // Inside the loop on purpose: without it the time could cover only the queueing of commands,
    // not their drawing.
    target.finish();
  }
  state.counters["draw_calls"] = frame->stats().draw_calls;
  state.counters["items"] = frame->stats().items;
  // The frame renderer was given target.renderer, so it is let go before target destroys that.
  frame.reset();
}

void BM_SpritesAndTexts(benchmark::State& state) {
  const bool gpu = state.range(0) == 1;
  // Both variants are registered whatever the environment says, so an unwanted GPU run is reported
  // as skipped, before any world is built.
  if (gpu && !gpuWanted()) {
    state.SkipWithError("set SORVANE_BENCH_GPU=1 under a display");
    return;
  }
  BenchWorld b;
  buildSpriteScene(*b.world);
  runFrames(state, *b.world, gpu);
}
BENCHMARK(BM_SpritesAndTexts)->Arg(0)->Arg(1)->ArgName("gpu")->Unit(benchmark::kMillisecond);

void BM_DemoFrame(benchmark::State& state) {
  // The width is the first argument here and the GPU flag the second, unlike in
  // BM_SpritesAndTexts.
  const bool gpu = state.range(1) == 1;
  if (gpu && !gpuWanted()) {
    state.SkipWithError("set SORVANE_BENCH_GPU=1 under a display");
    return;
  }
  BenchWorld b;
  b.world->loadScene("Scenes/Demo");
  // The single step happens before the timing; the loop then redraws that one state, so the game's
  // own logic is not measured.
  b.world->step();
  // A 9:16 portrait screen: 540 gives 540 x 960, and 1080 gives 1080 x 1920, four times the
  // pixels.
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  b.platform.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
  Target target(gpu);
  if (!target.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  if (!gpu) {
    SDL_FreeSurface(target.surface);
    SDL_DestroyRenderer(target.renderer);
    target.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    target.renderer = SDL_CreateSoftwareRenderer(target.surface);
  } else {
    SDL_SetWindowSize(target.window, w, h);
  }
  auto frame = std::make_unique<FrameRenderer>(target.renderer);
  // An untimed first frame fills the caches, as in runFrames.
  frame->render(*b.world, {0, 0, w, h});
  target.finish();
  for (auto _ : state) {
    frame->render(*b.world, {0, 0, w, h});
    target.finish();
  }
  state.counters["draw_calls"] = frame->stats().draw_calls;
  frame.reset();
}
BENCHMARK(BM_DemoFrame)
    ->Args({540, 0})
    ->Args({1080, 0})
    ->Args({540, 1})
    ->Args({1080, 1})
    ->ArgNames({"width", "gpu"})
    ->Unit(benchmark::kMillisecond);

// From an empty process state to the demo's first drawn frame: world, scene, renderer with cold
// font and text caches, one frame.
void BM_DemoFirstFrame(benchmark::State& state) {
  // Everything is made inside the loop so that no iteration inherits a warm cache from the last.
  // The world and target also end with the loop body, so their teardown is part of the measured
  // time.
  for (auto _ : state) {
    BenchWorld b;
    b.world->loadScene("Scenes/Demo");
    b.world->step();
    Target target(false);
    auto frame = std::make_unique<FrameRenderer>(target.renderer);
    frame->render(*b.world, {0, 0, bench::kAreaW, bench::kAreaH});
    target.finish();
    frame.reset();
  }
}
BENCHMARK(BM_DemoFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
#endif
