// A fresh headless world for a test: the engine's and the game's components, a silent platform,
// a temporary data directory and assets from a folder of the caller's choice.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/http.h"
#include "engine/math.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace sorvane {
class Sprite;
}

namespace sorvane::test {

std::string fixtureAssets();                  // tests/fixtures/assets
std::string shippedAssets();                  // the game's own assets/
std::string tempDir(const std::string& tag);  // a new empty folder under the system's temp dir

struct TestWorld {
  explicit TestWorld(std::string assets = fixtureAssets(), std::string data_dir = tempDir("world"),
                     WorldOptions extra = {});
  ~TestWorld();
  World& operator*() { return *world; }
  World* operator->() { return world.get(); }

  void frames(int n);                 // runs n frames
  void tap(const std::string& name);  // a finger down and up on the named collider's centre
  void restart();                     // a new world on the same data directory

  ComponentRegistry registry;
  HeadlessPlatform platform;
  std::string assets, data_dir;
  WorldOptions options;
  std::unique_ptr<World> world;
};

// A shape sprite ("rect", "rounded", "ellipse") on an object of its own at `at`, size in units.
Sprite* addShape(TestWorld& tw, const std::string& name, const std::string& kind, Vec2 at,
                 Vec2 size, const std::string& colour, int order = 0);

}  // namespace sorvane::test
