// The key-value store file: any bytes parse or are refused, what parses writes back to a file
// that reads the same, and a store opened on the bytes keeps working (moves a bad file aside).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "engine/store.h"
#include "support/fuzz_world.h"

using sorvane::KeyValueStore;
using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

namespace {

// The store's body checksum, so that fuzzed bodies can get past it (see withTrailer).
uint32_t fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The input as the body of a file with a right header, count and checksum: random bytes almost
// never carry a matching checksum, and the line reader behind it deserves the fuzzing too.
std::string withTrailer(std::string_view body) {
  size_t lines = 0;
  for (char c : body) lines += c == '\n';
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", lines, fnv1a(body));
  return "sorvane-store 1\n" + std::string(body) + trailer;
}

void roundTrip(std::string_view text) {
  Values values;
  if (!KeyValueStore::parse(text, values)) return;
  const std::string written = KeyValueStore::serialize(values);
  Values back;
  if (!KeyValueStore::parse(written, back) || KeyValueStore::serialize(back) != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = sorvane::fuzz::asText(data, size);
  roundTrip(text);
  roundTrip(withTrailer(text));

  const std::string dir = sorvane::fuzz::scratchDir() + "/store";
  std::filesystem::remove_all(dir);
  const std::string path = dir + "/save.store";
  sorvane::fuzz::writeFile(path, text);
  sorvane::Log log;
  log.setEcho(false);
  KeyValueStore store(path, log);
  Values values;
  if (store.size() != (KeyValueStore::parse(text, values) ? values.size() : 0)) std::abort();
  store.setInt("fuzz", 1);
  if (!store.commit()) std::abort();
  const size_t n = store.size();
  store.reload();
  if (store.size() != n || store.getInt("fuzz") != 1) std::abort();
  return 0;
}
