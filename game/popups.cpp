// Show, hide and update of the popups, driven by their rows in POPUPS (popup_table.cpp). Switched
// popups are activated and deactivated; animated popups stay active out of view and slide with
// their "popup_in" and "popup_out" clips on "anim". Update operations fill the texts and markers
// from the master data before the popup slides in.
#include <string>

#include "data/data_code.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "game/main_process_code.h"
#include "game/scene_controller.h"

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

const MainProcessCode::PopupSlot& MainProcessCode::popupOf(bool MainProcessCode::*flag) {
  for (const PopupSlot& p : POPUPS)
    if (p.flag == flag) return p;
  return POPUPS.front();  // not reached: every caller names a flag of the table
}

// Show and hide do not look at the flag: a second show replays the update and "popup_in".
void MainProcessCode::showPopup(bool MainProcessCode::*flag) {
  const PopupSlot& p = popupOf(flag);
  GameObject* object = this->*p.object;
  this->*flag = true;
  if (p.update) (this->*p.update)();
  // A switched popup appears at once; its slide is only decoration, so a template without the
  // clip still works.
  if (p.kind == PopupKind::Switched) setActive(object, true);
  setAnimation(animationAt(object, "anim"), "popup_in");
  tellScenePopups();
}

void MainProcessCode::tellScenePopups() {
  bool any = false;
  for (const PopupSlot& slot : POPUPS)
    if (slot.flag && this->*slot.flag) any = true;
  if (SceneController* scene = controllerFor(main_state)) scene->popupsOver(any);
}

void MainProcessCode::hidePopup(bool MainProcessCode::*flag) {
  const PopupSlot& p = popupOf(flag);
  GameObject* object = this->*p.object;
  this->*flag = false;
  if (p.kind == PopupKind::Switched)
    setActive(object, false);
  else
    setAnimation(animationAt(object, "anim"), "popup_out");
  tellScenePopups();
}

// clang-format off
void MainProcessCode::showNetworkErrorPopup() { showPopup(&MainProcessCode::popup_network_error); }
void MainProcessCode::hideNetworkErrorPopup() { hidePopup(&MainProcessCode::popup_network_error); }
void MainProcessCode::showReviewPopup() { showPopup(&MainProcessCode::popup_review); }
void MainProcessCode::hideReviewPopup() { hidePopup(&MainProcessCode::popup_review); }
void MainProcessCode::showConfigPopup() { showPopup(&MainProcessCode::popup_config); }
void MainProcessCode::hideConfigPopup() { hidePopup(&MainProcessCode::popup_config); }
void MainProcessCode::showCharaSelectPopup() { showPopup(&MainProcessCode::popup_chara_select); }
void MainProcessCode::hideCharaSelectPopup() { hidePopup(&MainProcessCode::popup_chara_select); }
void MainProcessCode::showCharaInfoPopup() { showPopup(&MainProcessCode::popup_chara_info); }
void MainProcessCode::hideCharaInfoPopup() { hidePopup(&MainProcessCode::popup_chara_info); }
void MainProcessCode::showCharaStepPopup() { showPopup(&MainProcessCode::popup_chara_step); }
void MainProcessCode::hideCharaStepPopup() { hidePopup(&MainProcessCode::popup_chara_step); }
void MainProcessCode::showCharaOpenPopup() { showPopup(&MainProcessCode::popup_chara_open); }
void MainProcessCode::hideCharaOpenPopup() { hidePopup(&MainProcessCode::popup_chara_open); }
void MainProcessCode::showHintCheckPopup() { showPopup(&MainProcessCode::popup_hint_check); }
void MainProcessCode::hideHintCheckPopup() { hidePopup(&MainProcessCode::popup_hint_check); }
void MainProcessCode::showHintCheck2Popup() { showPopup(&MainProcessCode::popup_hint_check2); }
void MainProcessCode::hideHintCheck2Popup() { hidePopup(&MainProcessCode::popup_hint_check2); }
void MainProcessCode::showHintPopup() { showPopup(&MainProcessCode::popup_hint); }
void MainProcessCode::hideHintPopup() { hidePopup(&MainProcessCode::popup_hint); }
void MainProcessCode::showTutoEndPopup() { showPopup(&MainProcessCode::popup_tuto_end); }
void MainProcessCode::hideTutoEndPopup() { hidePopup(&MainProcessCode::popup_tuto_end); }
void MainProcessCode::showContinuePopup() { showPopup(&MainProcessCode::popup_continue); }
void MainProcessCode::hideContinuePopup() { hidePopup(&MainProcessCode::popup_continue); }
void MainProcessCode::hideQAPopup() { hidePopup(&MainProcessCode::popup_qa); }
// clang-format on

// The switch that shows is the one matching the current setting.
void MainProcessCode::updateConfigPopup() {
  // The two conditions are exact opposites, so one switch is on and the other off. The comparison
  // is exact: a volume of 0.5 shows the OFF switch.
  setActiveAt(objectPopupConfigBase, "anim/base/INPUT_BUTTON_SOUND_ON", data_volume == 1.0f);
  setActiveAt(objectPopupConfigBase, "anim/base/INPUT_BUTTON_SOUND_OFF", data_volume != 1.0f);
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

void MainProcessCode::updateCharaStepPopup() {
  GameObject* p = objectPopupCharaStepBase;
  setUIText(
      p, "anim/base/Canvas/Text",
      dataCode ? textOf(dataCode->getChara_STEP_MES(current_stage, current_step)) : std::string());
  setActiveAt(p, "anim/base/tutoBase", data_tuto == 0);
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

void MainProcessCode::updateHintPopup() {
  setUIText(
      objectPopupHintBase, "anim/base/Canvas/Text",
      dataCode ? textOf(dataCode->getChara_STEP_HINT(current_stage, current_step)) : std::string());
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
