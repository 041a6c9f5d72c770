// The busiest frames of the game, each reached from a fresh save by the shipped playthrough
// scenario: what the frame-cost benchmarks draw and what the bare-SDL baseline copies.
#pragma once

#include <string>
#include <vector>

namespace sorvane::bench {

class GameSession;

struct BusyScene {
  std::string name;         // "play_note_step"
  std::string description;  // for the report
  std::string script;       // runner lines from a fresh save to the moment
  std::string message;      // then sent to System/MainProcessCode ("" for none)
  std::string settle;       // then these lines (the popup slides in)
};

std::vector<BusyScene> busyScenes();
const BusyScene* findBusyScene(const std::string& name);

// Plays the scene's way there in the session; false with the reason.
bool reachBusyScene(GameSession& session, const BusyScene& scene, std::string& why);

}  // namespace sorvane::bench
