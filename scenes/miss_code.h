// The game-over screen: a result page, a choice page (give up, retry from the first step, or the
// continue offer) and the continue page, whose rewarded video resumes play at the failed step.
// Scene controller of main state STATE_MISS; its screen is built from "Prefabs/prefabMissBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class MissCode : public SceneController {
 public:
  static constexpr const char* PATH_TOP = "anim/base/anim_miss_top";      // page 0
  static constexpr const char* PATH_NEXT = "anim/base/anim_miss_next";    // page 1
  static constexpr const char* PATH_MOVIE = "anim/base/anim_miss_movie";  // page 2
  static constexpr int PAGE_RESULT = 0;
  static constexpr int PAGE_CHOICE = 1;
  static constexpr int PAGE_CONTINUE = 2;
  static constexpr int REWARD_CONTINUE = 0;  // reward_type: resume at the failed step
  static constexpr int PORTRAITS = 5;        // "anim/base/anim_miss_top/base/portrait/s0" ...

  MissCode();
  static void describe(ClassBuilder<MissCode>& c);

  void init() override;
  void setStatus() override;  // the patient's name, portrait and how far the run came
  std::vector<std::string> switchedOn() override;  // the patient's portrait
  void process() override;
  void rewardFinish(int type);  // the continue video was dismissed

  int page = PAGE_RESULT;
  bool reward_wait = false;  // a rewarded video started here has not been dismissed yet
  int reward_type = REWARD_CONTINUE;

 private:
  void processChoice();
  void processContinue();
  void setStepOfCurrent(int step);  // data_step of the current character
};

}  // namespace sorvane
