// The clip parser: any JSON document reads as a clip (partly filled at worst) whose keys are in
// time order, and sampling it at any time on a small object tree is safe.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/clip.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/value.h"
#include "support/fuzz_world.h"

namespace {

// A tree with the paths and renderers that clips name most: base, base/light, and a text.
const char kTree[] =
    R"({"name": "root", "components": [{"type": "Sprite"}, {"type": "CanvasGroup"}],
        "children": [{"name": "base", "components": [{"type": "Sprite", "shape": "ellipse"}],
          "children": [{"name": "light", "components": [{"type": "TextMesh", "text": "x"}]}]}]})";

const std::string& assetsDir() {
  static const std::string dir = [] {
    std::string d = sorvane::fuzz::scratchDir() + "/assets";
    sorvane::fuzz::writeFile(d + "/Prefabs/tree.json", kTree);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = sorvane::parseJson(sorvane::fuzz::asText(data, size));
  if (!doc.value) return 0;
  sorvane::Log log;
  log.setEcho(false);
  auto clip = sorvane::parseClip(*doc.value, log, "fuzz");
  if (!clip) std::abort();
  if (!(clip->length >= 0)) std::abort();  // a key at 1e300 s lasts forever, which is allowed
  for (const auto& tr : clip->tracks)
    if (!std::is_sorted(tr.keys.begin(), tr.keys.end(),
                        [](const auto& x, const auto& y) { return x.time < y.time; }))
      std::abort();

  sorvane::fuzz::FuzzWorld fw(assetsDir());
  sorvane::GameObject* root = fw->instantiate("Prefabs/tree");
  const float L = clip->length;
  for (float t : {-1.f, 0.f, L * 0.25f, L * 0.5f, L, L * 2 + 0.1f, 1e30f, -INFINITY, INFINITY})
    clip->sample(*root, t);
  for (const auto& tr : clip->tracks)
    for (const auto& k : tr.keys) clip->sample(*root, k.time);
  return 0;
}
