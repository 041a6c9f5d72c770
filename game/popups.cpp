// Show, hide and update of the popups. Switched popups are activated and deactivated; animated
// popups stay active out of view and slide with their "popup_in" and "popup_out" clips on "anim".
// Update operations fill the texts and markers from the master data before the popup slides in.
#include <string>

#include "data/data_code.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {

// Accepts null, so callers can pass an unset popup or the result of a failed lookup straight in.
void setActive(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The path is relative to root. An unset root changes nothing, and neither does a child that is
// not found, since setActive ignores null.
void setActiveAt(GameObject* root, const std::string& path, bool on) {
  if (root) setActive(root->find(path), on);
}

// Root, child and UIText component may each be absent; in every such case the text is left alone.
// Only UIText is written, so a TextMesh at the same path would not change.
void setUIText(GameObject* root, std::string_view path, const std::string& text) {
  GameObject* o = root ? root->find(path) : nullptr;
  if (UIText* t = o ? o->getComponent<UIText>() : nullptr) t->text = text;
}

// An absent cell reads as the empty text, like a missing row.
std::string textOf(const DataCode::Cell& cell) {
  return cell.value_or(std::string());
}

// The step message of `step` 0..9; any other step has none.
std::string stepMes(const DataCode& d, int step, int stage) {
  // The step picks the column through its own getter and the stage picks the row: step 3 of stage
  // 1 reads getChara_STEP_MES3(1).
  switch (step) {
    case 0:
      return textOf(d.getChara_STEP_MES0(stage));
    case 1:
      return textOf(d.getChara_STEP_MES1(stage));
    case 2:
      return textOf(d.getChara_STEP_MES2(stage));
    case 3:
      return textOf(d.getChara_STEP_MES3(stage));
    case 4:
      return textOf(d.getChara_STEP_MES4(stage));
    case 5:
      return textOf(d.getChara_STEP_MES5(stage));
    case 6:
      return textOf(d.getChara_STEP_MES6(stage));
    case 7:
      return textOf(d.getChara_STEP_MES7(stage));
    case 8:
      return textOf(d.getChara_STEP_MES8(stage));
    case 9:
      return textOf(d.getChara_STEP_MES9(stage));
    default:
      return std::string();
  }
}

// The hint counterpart of stepMes with the same mapping: step 3 of stage 1 reads
// getChara_STEP_HINT3(1). A step outside 0..9 gives the empty text, so a longer run of steps needs
// a new case in both functions.
std::string stepHint(const DataCode& d, int step, int stage) {
  switch (step) {
    case 0:
      return textOf(d.getChara_STEP_HINT0(stage));
    case 1:
      return textOf(d.getChara_STEP_HINT1(stage));
    case 2:
      return textOf(d.getChara_STEP_HINT2(stage));
    case 3:
      return textOf(d.getChara_STEP_HINT3(stage));
    case 4:
      return textOf(d.getChara_STEP_HINT4(stage));
    case 5:
      return textOf(d.getChara_STEP_HINT5(stage));
    case 6:
      return textOf(d.getChara_STEP_HINT6(stage));
    case 7:
      return textOf(d.getChara_STEP_HINT7(stage));
    case 8:
      return textOf(d.getChara_STEP_HINT8(stage));
    case 9:
      return textOf(d.getChara_STEP_HINT9(stage));
    default:
      return std::string();
  }
}

// Only the picture of `stage` stays on: "anim/base/charas/s0" ... "s4".
void showCharaPicture(GameObject* popup, int stage) {
  // All pictures go off before one goes on, because the one left from an earlier character is not
  // remembered. For stage 2 the last call turns "s2" back on.
  for (int i = 0; i < DataCode::STAGE_MAX; ++i)
    setActiveAt(popup, "anim/base/charas/s" + std::to_string(i), false);
  setActiveAt(popup, "anim/base/charas/s" + std::to_string(stage), true);
}

// Markers are numbered by difficulty, so characters may share one; the current one wins.
void showDifficulty(GameObject* popup, const std::string& prefix, const DataCode* d, int stage) {
  // Without master data every difficulty reads as 0, so marker 0 is the one that ends up on.
  auto difficulty = [d](int i) { return d ? d->getChara_DIFFICULTY(i) : 0; };
  // The loop runs over characters, not markers. With difficulties 1, 2, 2 and stage 1 it turns off
  // 1, 2 and 2 again, then the last line turns 2 on; done in the other order, the shared marker
  // would end up off. A number that no character has is not touched.
  for (int i = 0; i < DataCode::STAGE_MAX; ++i)
    setActiveAt(popup, prefix + std::to_string(difficulty(i)), false);
  setActiveAt(popup, prefix + std::to_string(difficulty(stage)), true);
}

}  // namespace

// The flag comes in by reference, so one routine serves all the sliding popups. It is set as the
// slide starts, and the object is not activated here because these popups are expected to be
// active already.
void MainProcessCode::showAnimatedPopup(GameObject* popup, bool& flag) {
  flag = true;
  setAnimation(animationAt(popup, "anim"), "popup_in");
}

// Clears the flag at once and leaves the object active: deactivating it here would cut off the
// "popup_out" clip.
void MainProcessCode::hideAnimatedPopup(GameObject* popup, bool& flag) {
  flag = false;
  setAnimation(animationAt(popup, "anim"), "popup_out");
}

// Switched popups appear at once; the slide is only decoration, so a template without the
// clip still works.
void MainProcessCode::showNetworkErrorPopup() {
  popup_network_error = true;
  setActive(objectPopupNetworkErrorBase, true);
  setAnimation(animationAt(objectPopupNetworkErrorBase, "anim"), "popup_in");
}

// Disappears at once without a "popup_out" clip, since the object is switched off in the same
// call.
void MainProcessCode::hideNetworkErrorPopup() {
  popup_network_error = false;
  setActive(objectPopupNetworkErrorBase, false);
}

void MainProcessCode::showReviewPopup() {
  popup_review = true;
  setActive(objectPopupReviewBase, true);
  setAnimation(animationAt(objectPopupReviewBase, "anim"), "popup_in");
}

// Switched off at once like the network error popup, with no clip to wait for.
void MainProcessCode::hideReviewPopup() {
  popup_review = false;
  setActive(objectPopupReviewBase, false);
}

// The switches are set before the slide starts, so the popup never comes in showing an old
// setting.
void MainProcessCode::showConfigPopup() {
  updateConfigPopup();
  showAnimatedPopup(objectPopupConfigBase, popup_config);
}

void MainProcessCode::hideConfigPopup() {
  hideAnimatedPopup(objectPopupConfigBase, popup_config);
}

// The switch that shows is the one matching the current setting.
void MainProcessCode::updateConfigPopup() {
  // The two conditions are exact opposites, so one switch is on and the other off. The comparison
  // is exact: a volume of 0.5 shows the OFF switch.
  setActiveAt(objectPopupConfigBase, "anim/base/INPUT_BUTTON_SOUND_ON", data_volume == 1.0f);
  setActiveAt(objectPopupConfigBase, "anim/base/INPUT_BUTTON_SOUND_OFF", data_volume != 1.0f);
}

void MainProcessCode::showCharaSelectPopup() {
  updateCharaSelectPopup();
  showAnimatedPopup(objectPopupCharaSelectBase, popup_chara_select);
}

void MainProcessCode::hideCharaSelectPopup() {
  hideAnimatedPopup(objectPopupCharaSelectBase, popup_chara_select);
}

// Touches neither flag nor clip, so it can also refresh a popup that is already open. Everything
// is read from current_stage, which has to be set before the call.
void MainProcessCode::updateCharaSelectPopup() {
  GameObject* p = objectPopupCharaSelectBase;
  showCharaPicture(p, current_stage);
  // Without master data the name is cleared, so the previous character's name does not stay beside
  // the new picture.
  setUIText(p, "anim/base/Canvas/Text_name",
            dataCode ? textOf(dataCode->getChara_NAME(current_stage)) : std::string());
  // The number is appended to the prefix, so difficulty 2 turns on "anim/base/d/d2".
  showDifficulty(p, "anim/base/d/d", dataCode, current_stage);
  setActiveAt(p, "anim/base/tutoBase", data_tuto == 0);
}

void MainProcessCode::showCharaInfoPopup() {
  updateCharaInfoPopup();
  showAnimatedPopup(objectPopupCharaInfoBase, popup_chara_info);
}

void MainProcessCode::hideCharaInfoPopup() {
  hideAnimatedPopup(objectPopupCharaInfoBase, popup_chara_info);
}

// Shares picture, name and tutorial handling with the select popup, but fills an info text and has
// no difficulty markers.
void MainProcessCode::updateCharaInfoPopup() {
  GameObject* p = objectPopupCharaInfoBase;
  showCharaPicture(p, current_stage);
  setUIText(p, "anim/base/Canvas/Text_name",
            dataCode ? textOf(dataCode->getChara_NAME(current_stage)) : std::string());
  setUIText(p, "anim/base/Canvas/Text_info",
            dataCode ? textOf(dataCode->getChara_INFO(current_stage)) : std::string());
  setActiveAt(p, "anim/base/tutoBase", data_tuto == 0);
}

// PlayCode::invokeToCharaStepPopup calls this directly, after setting the parameter that
// charaStepFinish reads later.
void MainProcessCode::showCharaStepPopup() {
  updateCharaStepPopup();
  showAnimatedPopup(objectPopupCharaStepBase, popup_chara_step);
}

void MainProcessCode::hideCharaStepPopup() {
  hideAnimatedPopup(objectPopupCharaStepBase, popup_chara_step);
}

// Depends on current_step as well as current_stage, so both have to be up to date before the popup
// is shown.
void MainProcessCode::updateCharaStepPopup() {
  GameObject* p = objectPopupCharaStepBase;
  // stepMes takes the data by reference, so the null test has to happen here.
  setUIText(p, "anim/base/Canvas/Text",
            dataCode ? stepMes(*dataCode, current_step, current_stage) : std::string());
  setActiveAt(p, "anim/base/tutoBase", data_tuto == 0);
}

void MainProcessCode::showCharaOpenPopup() {
  updateCharaOpenPopup();
  showAnimatedPopup(objectPopupCharaOpenBase, popup_chara_open);
}

void MainProcessCode::hideCharaOpenPopup() {
  hideAnimatedPopup(objectPopupCharaOpenBase, popup_chara_open);
}

// Unlike the select and info popups, this one leaves "tutoBase" alone.
void MainProcessCode::updateCharaOpenPopup() {
  GameObject* p = objectPopupCharaOpenBase;
  showCharaPicture(p, current_stage);
  setUIText(p, "anim/base/Canvas/Text_name",
            dataCode ? textOf(dataCode->getChara_NAME(current_stage)) : std::string());
  // The markers sit one level deeper here: difficulty 2 is "anim/base/d/mocomoco/d2".
  showDifficulty(p, "anim/base/d/mocomoco/d", dataCode, current_stage);
}

// Nothing is filled in first, because this popup shows no text that depends on the character or
// step.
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

// PlayCode::hintCheck2Finish also calls this directly, so the text has to be filled here and not
// by the caller.
void MainProcessCode::showHintPopup() {
  updateHintPopup();
  showAnimatedPopup(objectPopupHintBase, popup_hint);
}

void MainProcessCode::hideHintPopup() {
  hideAnimatedPopup(objectPopupHintBase, popup_hint);
}

// An empty hint cell clears the text, so the hint of an earlier step is not shown again.
void MainProcessCode::updateHintPopup() {
  setUIText(objectPopupHintBase, "anim/base/Canvas/Text",
            dataCode ? stepHint(*dataCode, current_step, current_stage) : std::string());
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

// The heart effects are no popups: no flag, no input; their clips leave them out of view.
void MainProcessCode::showLifeIn(int num) {
  (void)num;  // the play scene passes 0; one clip serves every heart
  // Only ever switched on here; the object stays active, and a later call simply starts the clip
  // again.
  setActive(objectLifeInBase, true);
  setAnimation(animationAt(objectLifeInBase, "anim"), "life_in_0");
}

void MainProcessCode::showLifeOut(int num) {
  (void)num;
  // Works like showLifeIn on its own object, so the two effects do not replace each other's clip.
  setActive(objectLifeOutBase, true);
  setAnimation(animationAt(objectLifeOutBase, "anim"), "life_out");
}

}  // namespace sorvane
