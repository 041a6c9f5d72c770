// Show and hide of the popups. Switched popups are activated and deactivated; animated popups
// stay active out of view and slide with their "popup_in" and "popup_out" clips on "anim".
#include "engine/object.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {
void setActive(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void MainProcessCode::showAnimatedPopup(GameObject* popup, bool& flag) {
  flag = true;
  setAnimation(animationAt(popup, "anim"), "popup_in");
}

void MainProcessCode::hideAnimatedPopup(GameObject* popup, bool& flag) {
  flag = false;
  setAnimation(animationAt(popup, "anim"), "popup_out");
}

void MainProcessCode::showNetworkErrorPopup() {
  popup_network_error = true;
  setActive(objectPopupNetworkErrorBase, true);
}

void MainProcessCode::hideNetworkErrorPopup() {
  popup_network_error = false;
  setActive(objectPopupNetworkErrorBase, false);
}

void MainProcessCode::showReviewPopup() {
  popup_review = true;
  setActive(objectPopupReviewBase, true);
}

void MainProcessCode::hideReviewPopup() {
  popup_review = false;
  setActive(objectPopupReviewBase, false);
}

void MainProcessCode::showConfigPopup() {
  updateConfigPopup();
  showAnimatedPopup(objectPopupConfigBase, popup_config);
}

void MainProcessCode::hideConfigPopup() {
  hideAnimatedPopup(objectPopupConfigBase, popup_config);
}

// The switch that shows is the one matching the current setting.
void MainProcessCode::updateConfigPopup() {
  if (!objectPopupConfigBase) return;
  setActive(objectPopupConfigBase->find("anim/base/INPUT_BUTTON_SOUND_ON"), data_volume == 1.0f);
  setActive(objectPopupConfigBase->find("anim/base/INPUT_BUTTON_SOUND_OFF"), data_volume != 1.0f);
}

void MainProcessCode::showCharaSelectPopup() {
  updateCharaSelectPopup();
  showAnimatedPopup(objectPopupCharaSelectBase, popup_chara_select);
}

void MainProcessCode::hideCharaSelectPopup() {
  hideAnimatedPopup(objectPopupCharaSelectBase, popup_chara_select);
}

void MainProcessCode::showCharaInfoPopup() {
  updateCharaInfoPopup();
  showAnimatedPopup(objectPopupCharaInfoBase, popup_chara_info);
}

void MainProcessCode::hideCharaInfoPopup() {
  hideAnimatedPopup(objectPopupCharaInfoBase, popup_chara_info);
}

void MainProcessCode::showCharaStepPopup() {
  updateCharaStepPopup();
  showAnimatedPopup(objectPopupCharaStepBase, popup_chara_step);
}

void MainProcessCode::hideCharaStepPopup() {
  hideAnimatedPopup(objectPopupCharaStepBase, popup_chara_step);
}

void MainProcessCode::showCharaOpenPopup() {
  updateCharaOpenPopup();
  showAnimatedPopup(objectPopupCharaOpenBase, popup_chara_open);
}

void MainProcessCode::hideCharaOpenPopup() {
  hideAnimatedPopup(objectPopupCharaOpenBase, popup_chara_open);
}

void MainProcessCode::showHintCheckPopup() {
  showAnimatedPopup(objectPopupHintCheckBase, popup_hint_check);
}

void MainProcessCode::hideHintCheckPopup() {
  hideAnimatedPopup(objectPopupHintCheckBase, popup_hint_check);
}

void MainProcessCode::showHintCheck2Popup() {
  showAnimatedPopup(objectPopupHintCheck2Base, popup_hint_check2);
}

void MainProcessCode::hideHintCheck2Popup() {
  hideAnimatedPopup(objectPopupHintCheck2Base, popup_hint_check2);
}

void MainProcessCode::showHintPopup() {
  updateHintPopup();
  showAnimatedPopup(objectPopupHintBase, popup_hint);
}

void MainProcessCode::hideHintPopup() {
  hideAnimatedPopup(objectPopupHintBase, popup_hint);
}

void MainProcessCode::showTutoEndPopup() {
  showAnimatedPopup(objectPopupTutoEndBase, popup_tuto_end);
}

void MainProcessCode::hideTutoEndPopup() {
  hideAnimatedPopup(objectPopupTutoEndBase, popup_tuto_end);
}

void MainProcessCode::showContinuePopup() {
  showAnimatedPopup(objectPopupContinueBase, popup_continue);
}

void MainProcessCode::hideContinuePopup() {
  hideAnimatedPopup(objectPopupContinueBase, popup_continue);
}

// The character texts of these popups come from the master data; until that is wired in they
// show the template's own content.
void MainProcessCode::updateCharaSelectPopup() {}
void MainProcessCode::updateCharaInfoPopup() {}
void MainProcessCode::updateCharaStepPopup() {}
void MainProcessCode::updateCharaOpenPopup() {}
void MainProcessCode::updateHintPopup() {}

// The heart effects are no popups: no flag, no input; their clips leave them out of view.
void MainProcessCode::showLifeIn(int num) {
  (void)num;
  setActive(objectLifeInBase, true);
  setAnimation(animationAt(objectLifeInBase, "anim"), "life_in_0");
}

void MainProcessCode::showLifeOut(int num) {
  (void)num;
  setActive(objectLifeOutBase, true);
  setAnimation(animationAt(objectLifeOutBase, "anim"), "life_out");
}

}  // namespace sorvane
