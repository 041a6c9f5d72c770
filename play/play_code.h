// The play screen: the patient's steps, the note with its treatments, judging, hearts, the
// tutorial, the scripted reactions and the step result popups. Scene controller of main state
// STATE_PLAY.
#pragma once

#include <string>
#include <string_view>

#include "engine/registry.h"
#include "game/scene_controller.h"
#include "play/reaction_script.h"

namespace sorvane {

class PlayCode : public SceneController {
 public:
  PlayCode();
  static void describe(ClassBuilder<PlayCode>& c);

  void configure(const Value& s) override;  // also "reactionScript", default "Play/ReactionScript"
  void awake() override;                    // reads the reaction script

  // --- The scene (play_code.cpp) ---
  void init() override;
  void setStatus() override;  // menu labels, the STEP_MAX log line, the heart row's place
  void setBG(int type);       // background 0 normal, 1 memory scene, 2 special
  void setLife(int add);      // fills current_step + add hearts
  void setSkip(bool flag);    // true: the skip shows when this step was passed before
  void setFinger();           // the tutorial finger of tuto_step (play_tutorial.cpp)

  // --- The frame (play_process.cpp) ---
  void process() override;

  // --- Delayed calls by name; they do nothing once the screen is gone ---
  void invokeToHeaderIn();
  void invokeToCharaStepPopup();
  void invokeToNoteIn();
  void invokeToNoteOut();
  void invokeToSuccess();
  void invokeToMiss();
  void invokeSetCharaAnimChangeToNull();

  // --- Popup callbacks, routed by the main loop; button 0 confirms, 1 closes ---
  void charaStepFinish();
  void charaInfoFinish() {}
  void hintFinish();
  void hintCheckFinish(int type);
  void hintCheck2Finish(int type);

  // --- The reaction script (chara_anim.cpp) ---
  void setCharaAnim(const std::string& result, int type);  // "null", "false0" or "false1"
  void expectStepPictures(const std::string& root, const ReactionScript::Chara& ch, int s,
                          int limit);
  void setCharaObj(const std::string& str, bool flag);  // under "anim/base/charas/"
  void invoke_se1();
  void invoke_se2();
  void invoke_se3();

  // --- Step popups and rewards (step_popups.cpp) ---
  void showPopupStepSuccess();
  void showPopupStepMiss();
  void hidePopupStepSuccess();
  void hidePopupStepMiss();
  void invokeHidePSS();
  void invokeHidePSM();
  void continueFinish(int type);  // 0 accept, 1 refuse
  void rewardFinish(int type);    // 0 hint, 1 continue, 2 answer

  // Reward kinds of reward_type.
  static constexpr int REWARD_HINT = 0;
  static constexpr int REWARD_CONTINUE = 1;
  static constexpr int REWARD_ANSWER = 2;

  // --- Class-wide state; all but chara_step_param is reset by init ---
  float timer = 0;             // seconds left of the current sub-state
  bool success = false;        // the last judged choice was "SUCCESS"
  int life = 0;                // otherwise: 1 "MISS", 10 "DEAD", 0 anything else
  int chara_anim_type = 0;     // phase last shown; -1 a false reaction, 99 the last success phase
  float chara_anim_timer = 0;  // seconds left of that phase; 0: the phase is not timed
  bool popupStepSuccess = false;
  bool popupStepMiss = false;
  int page = 0;              // 0..2 of the open step popup
  int note_mode = 0;         // 1: the big note is open
  int chara_step_param = 0;  // the step popup came from: 0 the step start, 1 the problem button
  bool reward_wait = false;  // a rewarded video is running for this scene
  int reward_type = 0;
  int tuto_step = 0;  // tutorial progress 0..2
  int tuto_end = 0;   // 1: the tutorial-end popup follows the heart-in display

  const ReactionScript& script() const { return script_; }

 private:
  void setLocalX(std::string_view path, float x) const;  // y and z stay
  int stepMax();                                         // STEP_MAX of current_stage

  // play_process.cpp
  void noteInput();
  void subStateStep();
  void playerButtons();
  void reactionStep();
  std::string judge(int k);
  void closeNote();
  void stepChangeTail();
  bool countDown();  // timer minus the frame time; true once it is no longer above 0
  void setTimeScale(float scale);

  // play_tutorial.cpp: whether the tutorial stops this button now
  bool tutorialBlocks(int button) const;

  // step_popups.cpp
  void pageInput();
  void successPageInput();
  void missPageInput();
  void pageTurn(std::string_view popup);
  void rewardWait();
  bool rewardExchange(int type);  // false when no video is loaded
  void showPopupStep(const char* popup, int filled);

  std::string script_name_ = "Play/ReactionScript";
  ReactionScript script_;
};

}  // namespace sorvane
