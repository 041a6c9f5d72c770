// The JSON reader: any bytes parse or fail cleanly, never nest past the limit, and what parses
// dumps to text that parses again to the same dump.
#include <cstdlib>

#include "engine/value.h"
#include "support/fuzz_world.h"

namespace {

int depthOf(const sorvane::Value& v) {
  int deepest = 0;
  for (const auto& item : v.items()) deepest = std::max(deepest, depthOf(item));
  for (const auto& [key, item] : v.members()) deepest = std::max(deepest, depthOf(item));
  return v.isArray() || v.isObject() ? deepest + 1 : 0;
}

// Every reader on every node, as the loaders call them.
void readAll(const sorvane::Value& v) {
  (void)v.asBool(), (void)v.asInt(), (void)v.asNumber(), (void)v.asString("x"), (void)v.size();
  (void)v[0], (void)v["name"], (void)v.find("");
  for (const auto& item : v.items()) readAll(item);
  for (const auto& [key, item] : v.members()) readAll(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = sorvane::parseJson(sorvane::fuzz::asText(data, size));
  if (!parsed.value) {
    if (parsed.error.empty()) std::abort();  // a failure always says why
    return 0;
  }
  if (depthOf(*parsed.value) > sorvane::kMaxJsonDepth) std::abort();
  readAll(*parsed.value);
  const std::string once = parsed.value->dump();
  auto again = sorvane::parseJson(once);
  if (!again.value || again.value->dump() != once) std::abort();
  return 0;
}
