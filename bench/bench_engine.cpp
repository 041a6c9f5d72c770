// The engine's own costs: a headless frame over a busy tree, and instantiating a large template
// once it has been parsed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/object.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {
namespace {

struct BenchWorld {
  explicit BenchWorld(const std::string& assets) {
    registerEngineComponents(registry);
    WorldOptions o;
    o.assets_dir = assets;
    o.echo_log = false;
    world = std::make_unique<World>(registry, platform, o);
  }
  ComponentRegistry registry;
  HeadlessPlatform platform;
  std::unique_ptr<World> world;
};

// 1,000 objects: 100 buttons (collider + on/off sprites + label) plus plain sprites.
void BM_HeadlessFrame(benchmark::State& state) {
  BenchWorld b(SORVANE_BENCH_FIXTURES "/assets");
  World& w = *b.world;
  w.loadScene("Scenes/Test");
  GameObject* root = w.createObject("Bench");
  int objects = 0;
  for (int i = 0; i < 100; ++i) {
    GameObject* button = w.createObject("INPUT_BUTTON_CELL_" + std::to_string(i), root);
    Value box = Value::object();
    box.set("size", Value(Value::Array{Value(1.0), Value(0.5)}));
    w.addComponent(*button, "BoxCollider2D", box);
    for (const char* n : {"on", "off", "label"}) {
      GameObject* c = w.createObject(n, button);
      w.addComponent(*c, n[0] == 'l' ? "TextMesh" : "Sprite", Value::object());
    }
    objects += 4;
  }
  while (objects < 1000) {
    w.addComponent(*w.createObject("deco", root), "Sprite", Value::object());
    ++objects;
  }
  // A finger resting on a button, so the frame does its hit test too.
  w.input().push({TouchPhase::Began, {270, 480}});
  w.step();
  for (auto _ : state) w.step();
  state.counters["objects"] = objects;
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLargeTemplate(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "sorvane-bench-assets";
  fs::create_directories(dir / "Prefabs");
  {
    // 500 objects: 50 groups of a panel with 9 children, each with a sprite.
    Value root = Value::object();
    Value groups = Value::array();
    for (int g = 0; g < 50; ++g) {
      Value group = Value::object();
      group.set("name", "group" + std::to_string(g));
      Value kids = Value::array();
      for (int k = 0; k < 9; ++k) {
        Value kid = Value::object();
        kid.set("name", "item" + std::to_string(k));
        kid.set("position", Value(Value::Array{Value(k * 0.1), Value(g * 0.1)}));
        Value comp = Value::object();
        comp.set("type", "Sprite");
        comp.set("shape", "rounded");
        comp.set("color", "#f48fa8");
        kid.set("components", Value(Value::Array{comp}));
        kids.push(kid);
      }
      group.set("children", kids);
      groups.push(group);
    }
    root.set("children", groups);
    std::ofstream(dir / "Prefabs" / "big.json") << root.dump();
  }
  BenchWorld b(dir.string());
  World& w = *b.world;
  w.destroy(w.instantiate("Prefabs/big"));  // the first parse is not what we measure
  w.step();
  for (auto _ : state) {
    GameObject* o = w.instantiate("Prefabs/big");
    state.PauseTiming();
    w.destroy(o);
    w.step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateLargeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane
