// Outlined text: the per-frame cost of keeping eight copies in line with each outlined text, and
// of the set-up that makes them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/register.h"
#include "engine/object.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/renderables.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {
namespace {

struct OutlineBench {
  explicit OutlineBench(int texts) {
    registerEngineComponents(registry);
    registerGameComponents(registry);
    WorldOptions o;
    o.assets_dir = SORVANE_BENCH_FIXTURES "/assets";
    o.echo_log = false;
    world = std::make_unique<World>(registry, platform, o);
    Value text = Value::object();
    text.set("text", "A little clinic by the sea");
    text.set("sortingOrder", 3);
    Value outline = Value::object();
    outline.set("outlineColor", "#ffffff");
    for (int i = 0; i < texts; ++i) {
      GameObject* g = world->createObject("title" + std::to_string(i));
      world->addComponent(*g, "TextMesh", text);
      world->addComponent(*g, "OutlineText", outline);
    }
  }
  ComponentRegistry registry;
  HeadlessPlatform platform;
  std::unique_ptr<World> world;
};

// A frame with N outlined texts whose text does not change: the synchronisation alone.
void BM_OutlineFrameUnchanged(benchmark::State& state) {
  OutlineBench b(static_cast<int>(state.range(0)));
  b.world->step();  // set-up
  for (auto _ : state) b.world->step();
  state.counters["texts"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OutlineFrameUnchanged)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same with every text rewritten each frame, as a counter or a quiz page does.
void BM_OutlineFrameTextChanging(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OutlineBench b(n);
  b.world->step();
  std::vector<TextMesh*> texts;
  for (int i = 0; i < n; ++i)
    texts.push_back(b.world->find("title" + std::to_string(i))->getComponent<TextMesh>());
  int frame = 0;
  for (auto _ : state) {
    const std::string t = "Score " + std::to_string(frame++);
    for (TextMesh* m : texts) m->text = t;
    b.world->step();
  }
}
BENCHMARK(BM_OutlineFrameTextChanging)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Set-up: the first frame, which makes the eight copies of each text.
void BM_OutlineSetUp(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<OutlineBench>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    b->world->step();
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OutlineSetUp)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane
