// The scene and template loader: the bytes are written as a template and as a scene next to the
// test fixtures (which they may refer to), then loaded, instantiated and run for a few frames.
#include "engine/object.h"
#include "support/fuzz_world.h"

namespace {

const std::string& assetsDir() {
  static const std::string dir = [] {
    std::string d = sorvane::fuzz::scratchDir() + "/assets";
    sorvane::fuzz::copyFixtureAssets(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = assetsDir();
  const std::string_view text = sorvane::fuzz::asText(data, size);
  sorvane::fuzz::writeFile(dir + "/Prefabs/fuzz.json", text);
  sorvane::fuzz::writeFile(dir + "/Scenes/Fuzz.json", text);

  sorvane::fuzz::FuzzWorld fw(dir);
  sorvane::World& w = *fw;
  w.loadScene("Scenes/Fuzz");
  sorvane::GameObject* a = w.instantiate("Prefabs/fuzz");
  w.instantiate("Prefabs/fuzz", a);
  for (int i = 0; i < 3; ++i) w.step();
  w.destroy(a);
  w.step();
  return 0;
}
