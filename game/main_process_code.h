// The game controller: the main state and its fading scene changes, the main loop that routes each
// frame's input to the trap, a popup or the scene, and the game state and save data screens share.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class Animation;
class DataCode;
class GameObject;
class InputCode;
class SceneController;
class SoundCode;

class MainProcessCode : public Component {
 public:
  // Main states, each but the first owned by one scene controller.
  static constexpr int STATE_NULL = 0;
  static constexpr int STATE_RESOURCE = 1000;
  static constexpr int STATE_OPENING = 1500;
  static constexpr int STATE_INTRO = 2000;
  static constexpr int STATE_STAGE = 3000;
  static constexpr int STATE_START = 4000;
  static constexpr int STATE_PLAY = 5000;
  static constexpr int STATE_SUCCESS = 6000;
  static constexpr int STATE_MISS = 7000;

  static constexpr float CHANGE_STATE_TIMER_SPEED = 0.33f;  // seconds from fade-out to switch
  static constexpr int SUSPEND_RESUME_KEY = 123456;         // arms the pause log lines
  static constexpr int SAVE_STAGE_COUNT = 5;                // characters in the save arrays

  static void describe(ClassBuilder<MainProcessCode>& c);

  void configure(const Value& s) override;  // the eighteen template references
  void awake() override;                    // creation: frame rate, controllers, save data
  void start() override;                    // first frame: ad bridges, popup objects
  void lateUpdate() override;               // the main loop
  void takeBack();  // the system's back into this frame's input (game/back_key.cpp)
  void onPause(bool paused) override;
  void onQuit() override;

  // --- Scene changes (main_loop.cpp) ---
  void setChangeState(int state, int type);         // type 0 with the fade, 1 without
  bool updateChangeState();                         // true when a change takes this frame
  void destroyAll();                                // destroy of every scene controller
  SceneController* controllerFor(int state) const;  // nullptr for any other value
  void tellScenePopups();  // the current screen hears whether any popup is open over it

  // --- Readers of the frame's button codes (input_readers.cpp) ---
  bool checkInput(int code);  // consumes the code where found
  bool checkInputNotChangeNull(int code) const;
  int checkCellInput() const;  // cell 0..64, or -1
  void clearInput();

  // --- Utilities (main_process_code.cpp) ---
  void setAnimation(Animation* anim, std::string_view clip);
  void setAnimationWithSetTime(Animation* anim, std::string_view clip, float time);
  void stopAnimation(Animation* anim, std::string_view clip);
  bool checkIsPlayAnimation(Animation* anim, std::string_view clip) const;
  void enabledAnimation(Animation* anim, std::string_view clip, bool flag);
  static Animation* animationAt(GameObject* root, std::string_view path);  // nullptr if none
  bool hitCheck(float ax, float ay, float ar, float bx, float by, float br) const;
  void openUrlPP();
  void openUrlReview();
  void openShare(const std::string& str);
  bool checkNetwork();
  void playClickSound();  // effect 0, counted: before every accepted button

  // --- Save data (save_data.cpp) ---
  void loadData();
  void saveData();

  // --- Popups (popups.cpp, quiz_popup.cpp) ---
  void showNetworkErrorPopup();
  void hideNetworkErrorPopup();
  void showReviewPopup();
  void hideReviewPopup();
  void showConfigPopup();
  void hideConfigPopup();
  void updateConfigPopup();
  void showCharaSelectPopup();
  void hideCharaSelectPopup();
  void updateCharaSelectPopup();
  void showCharaInfoPopup();
  void hideCharaInfoPopup();
  void updateCharaInfoPopup();
  void showCharaStepPopup();
  void hideCharaStepPopup();
  void updateCharaStepPopup();
  void showCharaOpenPopup();
  void hideCharaOpenPopup();
  void updateCharaOpenPopup();
  void showHintCheckPopup();
  void hideHintCheckPopup();
  void showHintCheck2Popup();
  void hideHintCheck2Popup();
  void showHintPopup();
  void hideHintPopup();
  void updateHintPopup();
  void showTutoEndPopup();
  void hideTutoEndPopup();
  void showContinuePopup();
  void hideContinuePopup();
  void showLifeIn(int num);
  void showLifeOut(int num);
  void showQAPopup(int count);
  void hideQAPopup();
  void updateQAPopup();
  int checkInputPopupQA(int data);  // records an answer; the next quiz page

  // --- Ad placement policy (ad_policy.cpp) ---
  void showTrap(bool isTrap);
  void invokeShowTrap();
  void hideTrap(bool isTrap);
  void resetTrapCount();
  void setupADGRectangle();
  void showADGRectangle(int type);
  void hideADGRectangle(int type);
  void loadADGRectangle(int type);
  void finishADGRectangle();  // at quit: both rectangle instances
  void checkAndShowInterStitial();
  void checkAndShowReward();
  void checkAndShowBanner();  // a per-frame pacing step for the mediation banner
  int checkRectangleAdPercent(const std::string& str);  // 0 banner SDK, 1 none, 2 second SDK
  void checkInterstitialCount();  // one interstitial opportunity: counts, asks when due
  // The weights "a,b,c" (a bad or missing field counts as 0 and is described in *warning), and
  // the rectangle source that a draw n of 1..100 gives for them.
  static std::array<int, 3> parseRectanglePercent(std::string_view str, std::string* warning);
  static int rectangleAdSource(const std::array<int, 3>& weights, int n);
  void setInterStitialCheck(bool flag) { max_interstitial_check = flag; }
  void setInterStitialDismissed(bool flag) { max_interstitial_dismissed = flag; }
  void setRewardCheck(bool flag) { max_reward_check = flag; }
  void setRewardDismissed(bool flag) { max_reward_dismissed = flag; }

  // --- Analytics (analytics_event.cpp) ---
  // A custom event with the one value data_name -> data_param, to the engine's analytics.
  void sendUACustomEvent(const std::string& event_name, const std::string& data_name,
                         int data_param);

  // --- Class-wide state ---
  // The scene controllers by the state each owns, found at creation: every SceneController in
  // the scene registers as the owner of its state, so a new screen needs no line here.
  SceneController* resourceCode = nullptr;
  SceneController* openingCode = nullptr;
  SceneController* introCode = nullptr;
  SceneController* stageCode = nullptr;
  SceneController* startCode = nullptr;
  SceneController* playCode = nullptr;
  SceneController* successCode = nullptr;
  SceneController* missCode = nullptr;
  struct SceneSlot {
    int state;
    SceneController* MainProcessCode::*controller;
    const char* name;
  };
  static const std::array<SceneSlot, 8> SCENES;  // the named ones, in the order of their states

  int main_state = STATE_NULL;  // written only by the scene controllers' init
  int sub_state = 0;            // the current scene's own step
  float wait_timer = 0;         // seconds; while not 0 the main loop only counts it down
  int change_state = 0;         // target of the pending scene change; 0: none
  float change_state_timer = 0;
  int change_state_type = 0;  // 0 with the fade, 1 without
  int suspend_resume_key = 0;

  // Popup objects, created on the first frame and kept for the whole run.
  GameObject* objectFadeBase = nullptr;
  GameObject* objectPopupNetworkErrorBase = nullptr;
  GameObject* objectPopupReviewBase = nullptr;
  GameObject* objectPopupQABase = nullptr;
  GameObject* objectPopupTrapCenterBase = nullptr;
  GameObject* objectPopupNormalRectangleBase = nullptr;
  GameObject* objectPopupConfigBase = nullptr;
  GameObject* objectPopupCharaSelectBase = nullptr;
  GameObject* objectPopupCharaInfoBase = nullptr;
  GameObject* objectPopupCharaStepBase = nullptr;
  GameObject* objectPopupContinueBase = nullptr;
  GameObject* objectPopupCharaOpenBase = nullptr;
  GameObject* objectPopupHintCheckBase = nullptr;
  GameObject* objectPopupHintCheck2Base = nullptr;
  GameObject* objectPopupHintBase = nullptr;
  GameObject* objectPopupTutoEndBase = nullptr;
  GameObject* objectLifeInBase = nullptr;
  GameObject* objectLifeOutBase = nullptr;

  int current_stage = 0;   // character 0..4 being treated
  int current_step = 0;    // that character's step
  int success_index = -1;  // -1, or a step to pass without a choice

  bool popup_network_error = false;
  bool popup_review = false;
  bool popup_qa = false;
  bool popup_config = false;
  bool popup_chara_select = false;
  bool popup_chara_info = false;
  bool popup_chara_step = false;
  bool popup_chara_open = false;
  bool popup_hint_check = false;
  bool popup_hint_check2 = false;
  bool popup_hint = false;
  bool popup_tuto_end = false;
  bool popup_continue = false;
  int popup_qa_status = 0;  // 0 question, 1 answer shown, 2 end
  int popup_qa_count = 0;
  int popup_qa_count_max = 0;
  std::string popup_qa_input_str;

  // A saved counter one up, stopping at the largest int: a save may hold any value.
  static int countUp(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
  }

  // Save data, mirrored in the key-value store.
  int data_is_review = 0;
  float data_volume = 0;  // 1.0 sound on, 0.0 off
  int data_launch_count = 0;
  int data_review_count = 0;
  int data_tuto = 0;
  std::array<int, SAVE_STAGE_COUNT> data_open{};
  std::array<int, SAVE_STAGE_COUNT> data_step{};
  std::array<int, SAVE_STAGE_COUNT> data_step_finish{};

  // Ad placement state.
  bool trap_flag = false;
  bool trap_center_flag = false;
  int trap_count = 0;
  int trap_reflesh_count = 0;
  int interstitial_count = 0;
  std::array<int, 2> adg_inits{};

  // --- Per-instance settings and flags ---
  // Template references set in the scene ("Prefabs/prefabFadeBase", ...).
  std::string prefabFadeBase;
  std::string prefabPopupNetworkErrorBase;
  std::string prefabPopupReviewBase;
  std::string prefabPopupQABase;
  std::string prefabPopupTrapCenterBase;
  std::string prefabPopupNormalRectangleBase;
  std::string prefabPopupConfigBase;
  std::string prefabPopupCharaSelectBase;
  std::string prefabPopupCharaInfoBase;
  std::string prefabPopupCharaStepBase;
  std::string prefabPopupContinueBase;
  std::string prefabPopupCharaOpenBase;
  std::string prefabPopupHintCheckBase;
  std::string prefabPopupHintCheck2Base;
  std::string prefabPopupHintBase;
  std::string prefabPopupTutoEndBase;
  std::string prefabLifeInBase;
  std::string prefabLifeOutBase;

  float max_banner_show_timer = 0;
  bool max_interstitial_dismissed = false;
  bool max_interstitial_check = false;
  bool max_reward_dismissed = false;
  bool max_reward_check = false;

  // The components the controller drives; nullptr when the scene lacks them.
  InputCode* inputCode = nullptr;
  SoundCode* soundCode = nullptr;
  DataCode* dataCode = nullptr;

  // One popup record. POPUPS holds them in the main loop's order: the first row whose flag is set
  // takes the frame's input. It also builds the objects on the first frame (in the order of
  // `created`) and drives show, hide and update. Rows without a flag are objects the loop never
  // serves: the fade, the bottom rectangle and the heart effects.
  enum class PopupKind {
    Animated,  // stays active out of view; slides with "popup_in" and "popup_out"
    Switched,  // starts deactivated; shown by activating it
  };
  static constexpr int SCENE_CURRENT = -1;  // a button's callback goes to the current scene
  struct PopupButton {
    int code = 0;                               // an INPUT_BUTTON_ code; every one hides the popup
    void (MainProcessCode::*then)() = nullptr;  // after the hide (the review's store page)
    int scene = 0;                 // the state whose controller is called back; 0: none
    const char* finish = nullptr;  // the callback, a method of that controller by name
    int result = -1;               // its argument: 0 confirming, 1 closing; -1 none
  };
  struct PopupSlot {
    const char* name;  // the template field's name, also its scene setting
    std::string MainProcessCode::*prefab;
    GameObject* MainProcessCode::*object;
    const char* object_name;
    int created;  // 1.. : the order of creation on the first frame
    PopupKind kind;
    bool MainProcessCode::*flag = nullptr;  // open flag; nullptr: not served by the main loop
    const char* flag_name = nullptr;
    void (MainProcessCode::*update)() = nullptr;  // fills the content before each show
    void (MainProcessCode::*input)() = nullptr;   // a popup with steps of its own
    std::array<PopupButton, 2> buttons{};         // otherwise the codes it takes, in this order
  };
  static const std::array<PopupSlot, 18> POPUPS;

 private:
  std::vector<SceneController*> scenes_;  // every scene controller, by ascending state
  void handleTrapInput();
  bool handlePopupInput();
  void handleQAInput();
  void handleConfigInput();
  void dispatchScene();
  static const PopupSlot& popupOf(bool MainProcessCode::*flag);
  void showPopup(bool MainProcessCode::*flag);
  void hidePopup(bool MainProcessCode::*flag);
  void handleButtons(const PopupSlot& p);
  void drawQuestion();
  void findScenes();
  void showRectanglePopup(GameObject* frame, const std::string& weights, int slot);
};

}  // namespace sorvane
