#include "bench/busy_scenes.h"

#include "bench/game_session.h"
#include "engine/world.h"

namespace sorvane::bench {

namespace {

// The text up to (not including) the line holding marker, searched after the line holding
// section; "" when either is missing.
std::string upTo(const std::string& script, const std::string& section, const std::string& marker) {
  const size_t s = script.find(section);
  if (s == std::string::npos) return {};
  const size_t at = script.find(marker, s);
  if (at == std::string::npos) return {};
  const size_t line = script.rfind('\n', at);
  return line == std::string::npos ? std::string() : script.substr(0, line + 1);
}

}  // namespace

std::vector<BusyScene> busyScenes() {
  const std::string all = scenario("all_five.script");
  std::vector<BusyScene> v;
  // Poppy's second step: the big note open with its seven treatments, the step popup over it.
  v.push_back({"play_note_step", "play: big note open, step popup over it",
               upTo(all, "# Step 1: chamomile tea.", "tap INPUT_BUTTON_CELL_0"),
               "showCharaStepPopup", "wait 0.6\n"});
  // All five patients treated: every portrait, name plate, difficulty mark and badge shows.
  v.push_back({"chara_select", "character select, all five treated", all, "", "wait 2\n"});
  // The patient popup over the character select, the busiest screen under it.
  v.push_back({"popup_over_select", "character popup over the character select",
               upTo(all, "# Character 1:", "tap INPUT_BUTTON_CELL_1"), "",
               "tap INPUT_BUTTON_CELL_0\nuntil MainProcessCode.popup_chara_select == true within "
               "2\nwait 0.6\n"});
  // The title after its panel came in: the screen a player idles on, its logo and patients bobbing.
  v.push_back({"title", "title, its panel in",
               upTo(all, "# Loading, the opening and the title.", "tap INPUT_BUTTON_START"), "",
               "wait 1\n"});
  return v;
}

const BusyScene* findBusyScene(const std::string& name) {
  static const std::vector<BusyScene> scenes = busyScenes();
  for (const BusyScene& s : scenes)
    if (s.name == name) return &s;
  return nullptr;
}

bool reachBusyScene(GameSession& session, const BusyScene& scene, std::string& why) {
  if (scene.script.empty()) {
    why = scene.name + ": the scenario tests/scenarios_game/all_five.script has changed";
    return false;
  }
  if (!session.run(scene.script)) {
    why = scene.name + ": " + session.error();
    return false;
  }
  if (!scene.message.empty()) session.world().sendMessage("System/MainProcessCode", scene.message);
  if (!session.run(scene.settle)) {
    why = scene.name + ": " + session.error();
    return false;
  }
  return true;
}

}  // namespace sorvane::bench
