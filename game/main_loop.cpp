// The main loop and scene changes of the game controller.
#include "data/data_code.h"
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/template_pictures.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "game/scene_controller.h"
#include "sound/sound_code.h"

namespace sorvane {

using IC = InputCode;

SceneController* MainProcessCode::controllerFor(int state) const {
  for (SceneController* c : scenes_)
    if (c->ownState() == state) return c;
  return nullptr;
}

void MainProcessCode::setChangeState(int state, int type) {
  if (type == 1) change_state_timer = 0;
  if (type == 0) {
    setAnimation(animationAt(objectFadeBase, "anim"), "fade_out");
    change_state_timer = CHANGE_STATE_TIMER_SPEED;
    // The next screen is known now: its pictures can be read while this one fades out.
    if (SceneController* next = controllerFor(state)) {
      world().expectTemplate(next->prefab());
      if (const auto on = next->switchedOn(); !on.empty())
        world().expectPictures(templatePictures(world().resources(), next->prefab(), on));
    }
  }
  change_state = state;  // a later request replaces a pending one
  change_state_type = type;
}

bool MainProcessCode::updateChangeState() {
  if (change_state == 0) return false;
  change_state_timer -= world().time().deltaTime;
  if (change_state_timer > 0) return true;
  if (change_state_type == 0) setAnimation(animationAt(objectFadeBase, "anim"), "fade_in");
  // A state no controller owns is dropped here: the fade still plays, nothing else changes.
  if (SceneController* next = controllerFor(change_state)) next->init();
  change_state = 0;
  return true;
}

void MainProcessCode::destroyAll() {
  for (SceneController* c : scenes_) c->destroy();  // by ascending state: loading first
  // Destroyed screens are freed at the end of this frame; there is no collector to ask.
}

// Runs after every per-frame hook, so the input slots hold this frame's codes. At most one of a
// scene change, the wait timer, the centre trap, one popup or the scene handles a frame.
void MainProcessCode::lateUpdate() {
  takeBack();
  if (updateChangeState()) return;
  if (wait_timer != 0) {
    wait_timer -= world().time().deltaTime;
    if (!(wait_timer > 0)) wait_timer = 0;
    return;
  }
  if (handlePopupInput()) return;  // the centre trap first, then the popups
  dispatchScene();
  clearInput();
}

// While the centre trap is up it takes every frame: only its close button is read.
void MainProcessCode::handleTrapInput() {
  if (checkInput(IC::INPUT_BUTTON_AD_CLOSE)) {
    playClickSound();
    trap_center_flag = false;
    hideTrap(false);
    resetTrapCount();
    if (objectPopupTrapCenterBase) objectPopupTrapCenterBase->setActive(false);
    world().sendMessage("AdMobRectangleBannerCode", "hide", 0);
    world().sendMessage("AdMobRectangleBannerCode", "destroy", 0);
    world().sendMessage("AdMobRectangleBannerCode", "init", 0);
    hideADGRectangle(0);
    loadADGRectangle(0);
  }
}

// The first open popup in the order of POPUPS takes the frame; codes it does not know stay in
// their slots. Within a popup every accepted code present is handled, in the order listed.
bool MainProcessCode::handlePopupInput() {
  for (const PopupSlot& p : POPUPS) {
    if (!p.flag || !(this->*p.flag)) continue;
    if (p.input)
      (this->*p.input)();
    else
      handleButtons(p);
    return true;
  }
  return false;
}

void MainProcessCode::handleButtons(const PopupSlot& p) {
  for (const PopupButton& b : p.buttons) {
    if (b.code == 0 || !checkInput(b.code)) continue;
    playClickSound();
    hidePopup(p.flag);
    if (b.then) (this->*b.then)();
    if (!b.finish) continue;
    SceneController* scene = controllerFor(b.scene == SCENE_CURRENT ? main_state : b.scene);
    // The current scene is told only when it is one that offers the callback.
    if (!scene || (b.scene == SCENE_CURRENT && !scene->classInfo().method(b.finish))) continue;
    world().call(*scene, b.finish, b.result < 0 ? MessageArg{} : MessageArg{b.result});
  }
}

void MainProcessCode::handleQAInput() {
  // The page is read once: an answer that moves to the next page does not also serve it.
  switch (popup_qa_status) {
    case 0:
      for (int answer : {0, 1}) {
        if (!checkInput(answer == 0 ? IC::INPUT_BUTTON_QA_YES : IC::INPUT_BUTTON_QA_NO)) continue;
        playClickSound();
        popup_qa_status = checkInputPopupQA(answer);
        updateQAPopup();
        hideTrap(false);
        showTrap(true);
      }
      break;
    case 1:
      if (checkInput(IC::INPUT_BUTTON_QA_NEXT)) {
        playClickSound();
        popup_qa_status = 0;
        drawQuestion();
        updateQAPopup();
        hideTrap(true);
        showTrap(false);
      }
      break;
    case 2:
      if (checkInput(IC::INPUT_BUTTON_QA_END)) {
        playClickSound();
        hideQAPopup();
        hideTrap(true);
      }
      break;
    default:
      break;
  }
}

void MainProcessCode::handleConfigInput() {
  if (checkInput(IC::INPUT_BUTTON_SHARE)) {
    playClickSound();
    openShare(dataCode ? dataCode->SYSTEM_TWITTER_MESSAGE0.value_or("") : std::string());
  }
  if (checkInput(IC::INPUT_BUTTON_REVIEW)) {
    playClickSound();
    openUrlReview();
  }
  // One toggle even when both switches are in the slots; the other code stays where it is.
  if (checkInput(IC::INPUT_BUTTON_SOUND_ON) || checkInput(IC::INPUT_BUTTON_SOUND_OFF)) {
    playClickSound();
    data_volume = data_volume == 1.0f ? 0.0f : 1.0f;
    updateConfigPopup();
    if (soundCode) {
      soundCode->setBGMVolume(data_volume);
      soundCode->setSEVolume(data_volume);
    }
    saveData();
  }
  if (checkInput(IC::INPUT_BUTTON_CLOSE)) {
    playClickSound();
    hideConfigPopup();
  }
}

void MainProcessCode::dispatchScene() {
  if (main_state == STATE_NULL) {
    if (soundCode) {
      soundCode->setBGMVolume(data_volume);
      soundCode->setSEVolume(data_volume);
    }
    suspend_resume_key = SUSPEND_RESUME_KEY;
    if (resourceCode) resourceCode->init();
    return;
  }
  if (SceneController* c = controllerFor(main_state)) c->process();
}

}  // namespace sorvane
