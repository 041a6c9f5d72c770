// The character select screen: the five patients with their progress; an open one is picked
// through the character select popup, a locked one is unlocked by a rewarded video.
// Scene controller of main state STATE_STAGE; its screen is built from "Prefabs/prefabStageBase".
#pragma once

#include <array>
#include <string>

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class StageCode : public SceneController {
 public:
  static constexpr int CHARA_COUNT = 5;
  // Each character's group under the screen's root; 0, 2 and 3 in team A, 1 and 4 in team B.
  static const std::array<std::string, CHARA_COUNT> CHARA_PATHS;
  static constexpr const char* PATH_TUTO = "anim/base/charas/anim_teamA/tutoBase";
  static constexpr const char* PATH_HEADER = "anim/base/header/anim";  // "header_in", "header_out"
  static constexpr int STARS = 5;             // the highest difficulty, "Art/UI/difficulty_5"
  static constexpr int HEARTS = 7;            // step slots of a group, "hearts/h0" ...
  static constexpr float LEAVE_DELAY = 0.3f;  // seconds from a choice to the scene change
  static constexpr int REWARD_OPEN = 0;       // reward_type: open the current character

  StageCode();
  static void describe(ClassBuilder<StageCode>& c);

  void init() override;
  void popupsOver(bool any) override;
  void setStatus() override;  // lock covers, progress marks, names, the tutorial guide
  void process() override;

  // Callbacks of the popups, routed by the main loop; button 0 confirms, 1 closes.
  void csFinish();                 // the character select popup's OK
  void charaOpenFinish(int type);  // the unlock popup: OK offers the video
  void rewardFinish(int type);     // the video was dismissed
  void invokeToStart();            // pre-play, with the fade
  void invokeToIntro();            // title, without the fade

  bool reward_wait = false;  // a rewarded video started here has not been dismissed yet
  int reward_type = REWARD_OPEN;

 private:
  void showChara(int k);  // one group from the save data and the master data
};

}  // namespace sorvane
