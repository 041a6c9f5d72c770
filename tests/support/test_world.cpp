/*
 * Gives tests a real World on a platform of their own, with a fixed time step and throwaway data
 * folders. A TestWorld keeps its options, so restart() can build a second world over the same
 * data, and input is pushed as touch events that take effect as the world steps.
 */
#include "support/test_world.h"

#include <unistd.h>
#include <atomic>

#include "app/register.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/renderables.h"

namespace fs = std::filesystem;

namespace sorvane::test {

std::string fixtureAssets() {
  return std::string(SORVANE_TEST_FIXTURES) + "/assets";
}
std::string shippedAssets() {
  return SORVANE_SOURCE_ASSETS;
}

std::string tempDir(const std::string& tag) {
  static std::atomic<int> counter{0};  // unique names within one test process
  // The process id separates test programs running at once, the counter separates calls within
  // one.
  fs::path p = fs::temp_directory_path() / ("sorvane-test-" + std::to_string(::getpid()) + "-" +
                                            tag + "-" + std::to_string(counter++));
  // Clears what an earlier process with the same id may have left behind.
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

TestWorld::TestWorld(std::string a, std::string d, WorldOptions extra)
    : assets(std::move(a)), data_dir(std::move(d)), options(std::move(extra)) {
  // Components are registered before the World is built from the registry.
  registerEngineComponents(registry);
  registerGameComponents(registry);
  // The folders and echo_log override whatever the caller passed in extra; a fixed_dt above 0 is
  // kept.
  options.assets_dir = assets;
  options.data_dir = data_dir;
  options.echo_log = false;
  if (options.fixed_dt <= 0) options.fixed_dt = 1.0 / 60.0;
  world = std::make_unique<World>(registry, platform, options);
}

TestWorld::~TestWorld() {
  // Ends the world while the registry and platform it was built with still exist, whatever the
  // order of the members.
  world.reset();
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) world->step();
}

void TestWorld::tap(const std::string& name) {
  Camera* cam = world->mainCamera();
  Collider2D* found = nullptr;
  // The last match in draw order wins, so of several colliders with one name the topmost is
  // tapped.
  for (Collider2D* c : activeCollidersInDrawOrder(*world))
    if (c->gameObject().name() == name) found = c;
  if (!cam || !found) throw std::runtime_error("no collider " + name);
  Vec2 s = cam->worldToScreen(found->worldCenter(), world->screenSize());
  world->input().push({TouchPhase::Began, s});
  // The press gets a frame of its own before the release, so a tap advances the game by two
  // frames.
  world->step();
  world->input().push({TouchPhase::Ended, s});
  world->step();
}

void TestWorld::restart() {
  // The old world must be gone before the new one opens the same data folder; assigning alone
  // would build the new one first.
  world.reset();
  world = std::make_unique<World>(registry, platform, options);
}

// Builds the same kind of property object a Sprite takes as data, and returns the component, which
// the world's object holds.
Sprite* addShape(TestWorld& tw, const std::string& name, const std::string& kind, Vec2 at,
                 Vec2 size, const std::string& colour, int order) {
  GameObject* o = tw->createObject(name);
  o->setLocalPosition({at.x, at.y, 0});
  Value s = Value::object();
  s.set("shape", kind);
  s.set("size", Value(Value::Array{Value(size.x), Value(size.y)}));
  s.set("color", colour);
  s.set("sortingOrder", order);
  return static_cast<Sprite*>(tw->addComponent(*o, "Sprite", s));
}

}  // namespace sorvane::test
