/*
 * Turns seeded random numbers into touch events, at most one per frame. beforeFrame() first rolls
 * for a relaunch, an ads verb and a pause, then works through the planned_ queue. Once the queue
 * is empty and idle_ has run out, plan() queues the next whole gesture. Every choice draws from
 * the same generator, so adding or reordering a draw changes what a seed does from there on.
 */
#include "soak/random_finger.h"

#include <algorithm>
#include <vector>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

RandomFinger::RandomFinger(uint64_t seed) : RandomFinger(seed, Rates{}) {}

RandomFinger::RandomFinger(uint64_t seed, Rates rates, Guide guide)
    : rng_(seed), rates_(rates), guide_(std::move(guide)) {}

RandomFinger::Action RandomFinger::beforeFrame(World& world) {
  if (chance(rates_.relaunch)) {
    planned_.clear();  // the finger goes with the process
    idle_ = between(0, 30);
    ++counts_["relaunch"];
    return Action::Relaunch;
  }
  if (chance(rates_.ads_verb)) {
    // Repeated entries act as weights: "fill" and "dismiss" come up twice as often as "nofill".
    static const char* kVerbs[] = {"fill", "fill", "nofill", "dismiss", "dismiss"};
    const std::string what = kVerbs[between(0, 4)];
    if (const World::Verb* verb = world.verb("ads")) (*verb)({what});
    ++counts_["ads " + what];
  }
  if (chance(rates_.pause)) {
    world.pause(true);
    world.pause(false);
    ++counts_["pause"];
  }
  if (planned_.empty()) {
    if (idle_ > 0) {
      --idle_;
      return Action::None;
    }
    // Control falls through after planning, so the first event, queued with delay 0, goes out in
    // this same frame.
    plan(world);
  }
  if (planned_.empty()) return Action::None;
  // A delay counts frames skipped since the previous event: 0 sends on the very next frame, 2 lets
  // two frames pass and sends on the third.
  if (planned_.front().delay > 0) {
    --planned_.front().delay;
    return Action::None;
  }
  world.input().push(planned_.front().event);
  planned_.pop_front();
  if (planned_.empty()) {
    // Mostly a human pause between gestures, sometimes a burst, sometimes a long look.
    const int kind = between(0, 9);
    idle_ = kind < 3 ? between(0, 2) : kind < 8 ? between(3, 30) : between(30, 150);
  }
  return Action::None;
}

// Chooses evenly among the active colliders whose centre is on screen, limited to one name if
// given. Without a camera or a match it returns false and leaves out unchanged.
bool RandomFinger::pickCollider(World& world, Vec2& out, const std::string& name) {
  const Camera* cam = world.mainCamera();
  if (!cam) return false;
  const Vec2 screen = world.screenSize();
  std::vector<Vec2> centres;
  for (Collider2D* c : activeCollidersInDrawOrder(world)) {
    if (!name.empty() && c->gameObject().name() != name) continue;
    const Vec2 s = cam->worldToScreen(c->worldCenter(), screen);
    if (s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y) centres.push_back(s);
  }
  if (centres.empty()) return false;
  out = centres[static_cast<size_t>(between(0, static_cast<int>(centres.size()) - 1))];
  // Shifts the point by up to 6 units so that taps do not always hit the exact centre; the clamp
  // keeps it on screen, so x = 3 shifted by -6 becomes 0.
  out.x = std::clamp(out.x + between(-6, 6), 0.0f, screen.x);
  out.y = std::clamp(out.y + between(-6, 6), 0.0f, screen.y);
  return true;
}

Vec2 RandomFinger::randomPoint(const World& world) {
  const Vec2 screen = world.screenSize();
  return {std::uniform_real_distribution<float>(0, screen.x)(rng_),
          std::uniform_real_distribution<float>(0, screen.y)(rng_)};
}

void RandomFinger::plan(World& world) {
  Vec2 a;
  if (guide_ && chance(rates_.guided)) {
    const std::string name = guide_(world);
    // If the guide has no advice or its button is not on screen, planning goes on with a random
    // gesture below.
    if (!name.empty() && pickCollider(world, a, name)) {
      planned_.push_back({0, {TouchPhase::Began, a}});
      planned_.push_back({between(0, 3), {TouchPhase::Ended, a}});
      ++counts_["tap guided"];
      return;
    }
  }
  const int kind = between(0, 99);
  // About 70 in 100 gestures aim at a collider; the rest, and those that find none, start at a
  // random point.
  const bool on_collider = kind < 70 && pickCollider(world, a);
  if (!on_collider) a = randomPoint(world);
  const int hold = between(0, 7);
  // The thresholds split 100 values into 78 taps, 10 drags, 5 cancels and 7 double taps.
  const int gesture = between(0, 99);
  if (gesture < 78) {  // a tap
    planned_.push_back({0, {TouchPhase::Began, a}});
    planned_.push_back({hold, {TouchPhase::Ended, a}});
    ++counts_[on_collider ? "tap collider" : "tap point"];
  } else if (gesture < 88) {  // a drag, to another control or anywhere
    Vec2 b;
    if (!pickCollider(world, b)) b = randomPoint(world);
    planned_.push_back({0, {TouchPhase::Began, a}});
    const int steps = between(1, 6);
    for (int i = 1; i <= steps; ++i) {
      // With 4 steps, t runs 0.25, 0.5, 0.75, 1, so the last move already lies on b, where the
      // finger is then lifted.
      const float t = static_cast<float>(i) / steps;
      planned_.push_back(
          {between(0, 2), {TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}}});
    }
    planned_.push_back({between(0, 3), {TouchPhase::Ended, b}});
    ++counts_["drag"];
  } else if (gesture < 93) {  // the system takes the touch away
    planned_.push_back({0, {TouchPhase::Began, a}});
    planned_.push_back({hold, {TouchPhase::Canceled, a}});
    ++counts_["cancel"];
  } else {  // a double tap, the second as soon as the first is up
    for (int i = 0; i < 2; ++i) {
      planned_.push_back({0, {TouchPhase::Began, a}});
      planned_.push_back({between(0, 2), {TouchPhase::Ended, a}});
    }
    ++counts_["double tap"];
  }
}

}  // namespace sorvane
