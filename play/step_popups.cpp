// The play scene's own step popups (success and miss) with their pages, and the scene's side of
// the rewarded videos: the hint, the continue after a fatal choice and the step-miss answer.
#include <algorithm>

#include "data/data_code.h"
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "play/play_code.h"

namespace sorvane {

using IC = InputCode;

namespace {

constexpr const char* kSuccess = "popupStepSuccess";
constexpr const char* kMiss = "popupStepMiss";
constexpr const char* kMissMovie = "popupStepMiss/anim/base/anim_miss_movie";
constexpr float kPageAway = -6.0f;  // pages wait off screen to the left
constexpr int kSlots = 7;           // big-heart slots h0..h6

std::string pageTop(std::string_view popup) {
  return std::string(popup) + "/anim/base/anim_success_top";
}
std::string pageNext(std::string_view popup) {
  return std::string(popup) + "/anim/base/anim_success_next";
}

float bigHeartRowX(int step_max) {
  switch (step_max) {
    case 7:
      return -1.8f;
    case 6:
      return -1.5f;
    case 5:
      return -1.2f;
    default:
      return 0.0f;
  }
}

void setWorldX(GameObject* o, float x) {
  if (!o) return;
  Vec3 p = o->worldPosition();
  p.x = x;
  o->setWorldPosition(p);
}

}  // namespace

// Page 0 in place, page 1 waiting; one big-heart slot per step, the first `filled` of them full,
// and slot `broken` (when one) the heart just lost.
void PlayCode::showPopupStep(const char* popup, int filled, int broken) {
  page = 0;
  // A popup closed mid-slide froze its page clips; they must not run on over this placement.
  for (const std::string& path : {pageTop(popup), pageNext(popup)})
    if (GameObject* o = objectAt(path))
      if (auto* clips = o->getComponent<Animation>()) clips->stop();
  setWorldX(objectAt(pageTop(popup)), 0);
  setWorldX(objectAt(pageNext(popup)), kPageAway);
  const int step_max = stepMax();
  const std::string hearts = pageTop(popup) + "/hearts";
  for (int i = 0; i < kSlots; ++i) setActiveAt(hearts + "/h" + std::to_string(i), i < step_max);
  setLocalX(hearts, bigHeartRowX(step_max));
  // Only the seven slots exist; a downloaded STEP_MAX far above that must not loop on.
  for (int i = 0; i < std::min(step_max, kSlots); ++i) {
    setActiveAt(hearts + "/h" + std::to_string(i) + "/heart_big_full", i < filled);
    setActiveAt(hearts + "/h" + std::to_string(i) + "/heart_broken", i == broken);
  }
}

void PlayCode::showPopupStepSuccess() {
  MainProcessCode* m = main();
  popupStepSuccess = true;
  showPopupStep(kSuccess, m->current_step + 1);
  setActiveAt(kSuccess, true);
  m->showTrap(false);
}

void PlayCode::showPopupStepMiss() {
  MainProcessCode* m = main();
  popupStepMiss = true;
  showPopupStep(kMiss, m->current_step - 1, m->current_step - 1);
  m->showTrap(true);
  setActiveAt(kMiss, true);
}

// The flag clears at once so the scene goes on; the popup stays drawn for its last 0.1 s.
void PlayCode::hidePopupStepSuccess() {
  popupStepSuccess = false;
  page = 0;
  invoke("invokeHidePSS", 0.1);
}

void PlayCode::hidePopupStepMiss() {
  popupStepMiss = false;
  page = 0;
  invoke("invokeHidePSM", 0.1);
}

void PlayCode::invokeHidePSS() {
  if (!objectBase()) return;
  main()->hideTrap(true);
  setActiveAt(kSuccess, false);
}

void PlayCode::invokeHidePSM() {
  if (!objectBase()) return;
  main()->hideTrap(true);
  setLocalX(kMissMovie, kPageAway);
  setActiveAt(kMiss, false);
}

void PlayCode::pageInput() {
  if (popupStepSuccess)
    successPageInput();
  else if (popupStepMiss)
    missPageInput();
}

// The buttons of the page shown when the frame began.
void PlayCode::successPageInput() {
  MainProcessCode* m = main();
  switch (page) {
    case 0:
      if (m->checkInput(IC::INPUT_BUTTON_NEXT)) {
        clickSound();
        m->hideTrap(false);
        m->showTrap(true);
        page = 1;
        pageTurn(kSuccess);
      }
      break;
    case 1:
      if (m->checkInput(IC::INPUT_BUTTON_OK)) {
        clickSound();
        m->sub_state = SUB_ADVANCE;
        hidePopupStepSuccess();
      }
      break;
    default:
      break;
  }
}

void PlayCode::missPageInput() {
  MainProcessCode* m = main();
  switch (page) {
    case 0:
      if (m->checkInput(IC::INPUT_BUTTON_NEXT)) {
        clickSound();
        page = 1;
        m->hideTrap(false);
        m->showTrap(true);
        pageTurn(kMiss);
      }
      break;
    case 1:
      if (m->checkInput(IC::INPUT_BUTTON_RETRY)) {
        clickSound();
        m->sub_state = SUB_RETREAT;
        hidePopupStepMiss();
      }
      if (m->checkInput(IC::INPUT_BUTTON_ANSWER)) {
        clickSound();
        page = 2;
        m->hideTrap(true);
        m->showTrap(false);
        playClip(pageNext(kMiss), "success_next_out");
        playClip(kMissMovie, "miss_next_in");
      }
      if (m->checkInput(IC::INPUT_BUTTON_BACK)) {
        clickSound();
        m->hideTrap(true);
        m->current_step -= 1;
        const size_t c = static_cast<size_t>(m->current_stage);
        if (c < m->data_step.size()) m->data_step[c] = m->current_step;
        m->saveData();
        m->setChangeState(MainProcessCode::STATE_STAGE, 0);  // the popup stays up until then
      }
      break;
    case 2:
      if (m->checkInput(IC::INPUT_BUTTON_CLOSE)) {
        clickSound();
        m->hideTrap(false);
        m->showTrap(true);
        page = 1;
        playClip(pageNext(kMiss), "success_next_in");
        playClip(kMissMovie, "miss_next_out");
      }
      if (m->checkInput(IC::INPUT_BUTTON_OK)) {
        clickSound();
        rewardExchange(REWARD_ANSWER);
      }
      break;
    default:
      break;
  }
}

// Page 0 out, page 1 in, and one interstitial opportunity.
void PlayCode::pageTurn(std::string_view popup) {
  MainProcessCode* m = main();
  playClip(pageTop(popup), "success_top_out");
  playClip(pageNext(popup), "success_next_in");
  m->interstitial_count += 1;
  if (m->interstitial_count >= (data() ? data()->SYSTEM_INTERSTITIAL_COUNT : 0)) {
    m->interstitial_count = 0;
    m->checkAndShowInterStitial();
  }
}

// The bridge answers "reward_check" inside the send, so the flag is current right after it.
bool PlayCode::rewardExchange(int type) {
  MainProcessCode* m = main();
  world().sendMessage("MaxCode", "reward_check");
  if (!m->max_reward_check) return false;
  m->checkAndShowReward();
  reward_wait = true;
  reward_type = type;
  return true;
}

void PlayCode::rewardWait() {
  if (!takeRewardDismissed()) return;
  reward_wait = false;
  rewardFinish(reward_type);
}

void PlayCode::rewardFinish(int type) {
  MainProcessCode* m = main();
  if (!m) return;
  switch (type) {
    case REWARD_HINT:
      m->showHintPopup();
      break;
    case REWARD_CONTINUE:  // the same step again; the fatal choice costs nothing
      setCharaAnim("null", 0);
      invoke("invokeToNoteIn", 0);
      m->sub_state = SUB_WAIT;
      break;
    case REWARD_ANSWER:  // the step passes by itself on the next frame
      playClip(kMissMovie, "miss_next_out");
      setCharaAnim("null", 0);
      invoke("invokeToNoteIn", 0);
      m->sub_state = SUB_WAIT;
      setLife(0);
      m->success_index = m->current_step;
      hidePopupStepMiss();
      break;
    default:
      break;
  }
}

void PlayCode::continueFinish(int type) {
  // Without a video the game-over scene follows as after a refusal; it offers the video again.
  if (type != 0 || !rewardExchange(REWARD_CONTINUE)) invoke("invokeToMiss", 1.0);
}

}  // namespace sorvane
