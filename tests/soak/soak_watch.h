// The soak's checks after every frame: no stall (a reaction that outlasts its script, a screen with
// nothing to tap and nothing coming (no popup, no scene change, no transfer in flight), a wait for
// a video that is not showing), the saved set always
// consistent and the same in memory, in the store and on disk, nothing opened that is not a web
// address, and nothing lost across a relaunch.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "soak/save_set.h"

namespace sorvane {

class HeadlessPlatform;
class World;

class SoakWatch {
 public:
  struct Fault {
    uint64_t frame;
    std::string kind;  // "stall" or "save"
    std::string what;
  };

  static constexpr double SCREEN_WAIT_LIMIT = 5.0;  // seconds of game time
  static constexpr double REACTION_MARGIN = 1.0;    // seconds beyond the longest reaction
  static constexpr int DISK_CHECK_INTERVAL = 300;   // frames between reads of the store file
  // Seconds of game time in which a player tapping at random must have changed something.
  static constexpr double NO_PROGRESS_LIMIT = 300.0;

  explicit SoakWatch(std::array<int, 5> step_max) : step_max_(step_max) {}

  void afterFrame(World& world, const HeadlessPlatform& platform, uint64_t frame);
  // A fresh world after a kill: the save it loaded must be the one the store last held.
  void afterRelaunch(World& world, const SaveSet& before);

  // Whether the data server answers as it should now: the loading screen cannot get on without.
  void setNetworkHealthy(bool on) { network_healthy_ = on; }

  const std::vector<Fault>& faults() const { return faults_; }
  int count(const std::string& kind) const;
  // Frames spent in each main state, the clears and game overs seen, for the report.
  const std::map<std::string, long>& visits() const { return visits_; }

 private:
  void fault(uint64_t frame, const std::string& kind, const std::string& what);
  void checkSave(World& world, uint64_t frame);
  void checkReaction(World& world, uint64_t frame, double dt);
  void checkScreen(World& world, uint64_t frame, double dt);
  void checkRewardWait(World& world, uint64_t frame, double dt);
  void checkTimeScale(World& world, uint64_t frame, double dt);
  void checkProgress(World& world, uint64_t frame, double dt);
  void tally(World& world);
  double reactionLimit(World& world) const;  // seconds; < 0 when the script never ends

  std::array<int, 5> step_max_;
  std::vector<Fault> faults_;
  std::map<std::string, long> visits_;
  std::map<std::string, int> reported_;  // faults of one kind and text are printed once
  double last_time_ = -1;
  size_t urls_seen_ = 0;

  // Sub-state 1 of the play scene: game time run while the scene had the frame.
  double reaction_time_ = 0;
  double reaction_limit_ = 0;
  bool in_reaction_ = false;
  double screen_idle_ = 0;
  double reward_idle_ = 0;
  double odd_scale_ = 0;
  int last_main_state_ = -1;
  int last_sub_state_ = -1;
  int frames_in_world_ = 0;
  bool network_healthy_ = true;
  std::string last_signature_;
  double unchanged_ = 0;
};

}  // namespace sorvane
