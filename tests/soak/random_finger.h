// A random player for the soak: taps active colliders and random points of the screen, drags,
// cancels, taps twice in a row, and now and then switches the ad stand-ins between filling and not
// filling, dismisses a showing ad, pauses the app or kills and relaunches it. Some of its taps go
// to the control a guide names (a player who knows the answers), so runs get deep into the game.
// Deterministic for a seed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/input.h"

namespace sorvane {

class World;

class RandomFinger {
 public:
  enum class Action { None, Relaunch };

  // The name of the collider a knowing player would tap now; "" for none.
  using Guide = std::function<std::string(World&)>;

  struct Rates {  // chances per frame
    double ads_verb = 1.0 / 500;
    double pause = 1.0 / 4000;
    double relaunch = 1.0 / 20000;
    double guided = 0.3;  // share of gestures that follow the guide, when it names a control
  };

  explicit RandomFinger(uint64_t seed);
  RandomFinger(uint64_t seed, Rates rates, Guide guide = {});

  // Before a frame: queues this frame's touch event, runs a verb or the pause hooks on the world,
  // or asks the caller to relaunch.
  Action beforeFrame(World& world);

  // How often each kind of gesture and verb was made, for the report.
  const std::map<std::string, long>& counts() const { return counts_; }

 private:
  struct Planned {
    int delay;  // frames to wait before this event
    TouchEvent event;
  };
  void plan(World& world);
  // A collider's centre on screen: the one named, else any; false when there is none.
  bool pickCollider(World& world, Vec2& out, const std::string& name = "");
  Vec2 randomPoint(const World& world);
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  std::mt19937_64 rng_;
  Rates rates_;
  Guide guide_;
  std::deque<Planned> planned_;
  int idle_ = 0;
  std::map<std::string, long> counts_;
};

}  // namespace sorvane
