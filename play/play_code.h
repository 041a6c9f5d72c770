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
  void popupsOver(bool any) override;
  void nudgeTutorial();  // a locked tap of the tutorial: its bubble pops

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

  // Sub-states of the play scene, kept in the game controller's sub_state.
  static constexpr int SUB_WAIT = 0;       // the player's buttons, or an auto-pass
  static constexpr int SUB_REACTION = 1;   // the reaction to a judged choice
  static constexpr int SUB_HEARTS = 2;     // about to change the hearts
  static constexpr int SUB_HEART_FX = 3;   // the heart-in or heart-out display
  static constexpr int SUB_POPUP = 5;      // before and while a step popup is up
  static constexpr int SUB_ADVANCE = 6;    // one step on
  static constexpr int SUB_RETREAT = 7;    // one step back
  static constexpr int SUB_FATAL = 10;     // the fatal reaction; the continue offer follows
  static constexpr int SUB_CLEARED = 11;   // the last step passed; the clear scene follows
  static constexpr int SUB_FINISHED = 99;  // nothing runs

  // How long each sub-state waits, in seconds of the scaled game clock.
  static constexpr float CHOICE_PAUSE_TIME = 0.5f;  // from the choice to the reaction's timing
  static constexpr float FIRST_PHASE_TIME = 0.1f;   // then to its first phase
  static constexpr float LIFE_IN_TIME = 2.5f;       // the heart-in display
  static constexpr float LIFE_OUT_TIME = 1.5f;      // the heart-out display
  static constexpr float STEP_POPUP_WAIT = 2.0f;    // from the hearts to the step result popup
  static constexpr float CLEAR_WAIT = 1.0f;         // from the last heart to the clear scene
  static constexpr float FATAL_EXTRA_TIME = 1.0f;   // the fatal reaction, then this, then the offer
  static constexpr float NEXT_STEP_POPUP_DELAY = 0.5f;  // a step change to the new step's popup
  static constexpr float NOTE_RETURN_DELAY = 0.3f;  // a closed note or popup to the note's return
  static constexpr float SKIP_TIME_SCALE = 4.0f;    // the game clock while a reaction is skipped

  // Values of life after a choice that was not "SUCCESS".
  static constexpr int LIFE_NEUTRAL = 0;  // any other text
  static constexpr int LIFE_MISS = 1;     // "MISS"
  static constexpr int LIFE_DEAD = 10;    // "DEAD"

  // Values of chara_anim_type besides the success phases 1, 2, ...
  static constexpr int CHARA_ANIM_IDLE = 0;    // the step's idle picture
  static constexpr int CHARA_ANIM_FALSE = -1;  // a false reaction
  static constexpr int CHARA_ANIM_LAST = 99;   // the last success phase is running

  // Reward kinds of reward_type.
  static constexpr int REWARD_HINT = 0;
  static constexpr int REWARD_CONTINUE = 1;
  static constexpr int REWARD_ANSWER = 2;

  // --- Class-wide state; all but chara_step_param is reset by init ---
  float timer = 0;             // seconds left of the current sub-state
  bool success = false;        // the last judged choice was "SUCCESS"
  int life = 0;                // otherwise: one of the LIFE_ values
  int chara_anim_type = 0;     // phase last shown, or one of the CHARA_ANIM_ values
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
  void showPopupStep(const char* popup, int filled, int broken = -1);

  std::string script_name_ = "Play/ReactionScript";
  ReactionScript script_;
};

}  // namespace sorvane
