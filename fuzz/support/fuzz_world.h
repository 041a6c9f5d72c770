// Shared pieces of the fuzz targets: a scratch folder per process, file writing, and a fresh
// headless world with the engine's components and no network, built anew for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace sorvane::fuzz {

// The bytes of one input as text.
inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, on a memory file system where there is one (fsync is free
// there); emptied on first use.
const std::string& scratchDir();

// Writes bytes to path, making the folders above it; aborts when it cannot (a broken harness,
// not a finding).
void writeFile(const std::string& path, std::string_view bytes);

// Copies the test fixture assets (clips and templates a fuzzed file may refer to) under dir.
void copyFixtureAssets(const std::string& dir);

// A fresh world over assets_dir: engine components only, a silent platform, no HTTP, no log
// echo, save data in memory.
struct FuzzWorld {
  explicit FuzzWorld(const std::string& assets_dir);
  World& operator*() { return *world; }
  World* operator->() { return world.get(); }

  ComponentRegistry registry;
  HeadlessPlatform platform;
  std::unique_ptr<World> world;
};

}  // namespace sorvane::fuzz
