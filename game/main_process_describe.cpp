// What the game controller offers by name: the methods messages and delayed calls reach, and
// every field the runner can dump and expect.
#include <functional>

#include "engine/object.h"
#include "game/main_process_code.h"
#include "game/scene_controller.h"

namespace sorvane {

namespace {

// Objects are dumped as their path, and a null pointer becomes the empty string, so a field reads
// as text whether or not its object exists.
Value pathOf(const GameObject* o) {
  return Value(o ? o->path() : std::string());
}

}  // namespace

// Reads no controller state itself: the member pointers and lambdas handed over get their instance
// when they are used, so a dump shows the values of that moment. Callers look up the quoted names,
// so changing one means changing its callers too.
void MainProcessCode::describe(ClassBuilder<MainProcessCode>& c) {
  c.method("setInterStitialCheck", &MainProcessCode::setInterStitialCheck);
  c.method("setInterStitialDismissed", &MainProcessCode::setInterStitialDismissed);
  c.method("setRewardCheck", &MainProcessCode::setRewardCheck);
  c.method("setRewardDismissed", &MainProcessCode::setRewardDismissed);
  c.method("invokeShowTrap", &MainProcessCode::invokeShowTrap);
  c.method("checkAndShowInterStitial", &MainProcessCode::checkAndShowInterStitial);
  c.method("checkAndShowReward", &MainProcessCode::checkAndShowReward);
  // The popups by name, so messages and delayed calls can open and close them.
  c.method("showNetworkErrorPopup", &MainProcessCode::showNetworkErrorPopup);
  c.method("hideNetworkErrorPopup", &MainProcessCode::hideNetworkErrorPopup);
  c.method("showReviewPopup", &MainProcessCode::showReviewPopup);
  c.method("hideReviewPopup", &MainProcessCode::hideReviewPopup);
  c.method("showConfigPopup", &MainProcessCode::showConfigPopup);
  c.method("hideConfigPopup", &MainProcessCode::hideConfigPopup);
  c.method("showCharaSelectPopup", &MainProcessCode::showCharaSelectPopup);
  c.method("hideCharaSelectPopup", &MainProcessCode::hideCharaSelectPopup);
  c.method("showCharaInfoPopup", &MainProcessCode::showCharaInfoPopup);
  c.method("hideCharaInfoPopup", &MainProcessCode::hideCharaInfoPopup);
  c.method("showCharaStepPopup", &MainProcessCode::showCharaStepPopup);
  c.method("hideCharaStepPopup", &MainProcessCode::hideCharaStepPopup);
  c.method("showCharaOpenPopup", &MainProcessCode::showCharaOpenPopup);
  c.method("hideCharaOpenPopup", &MainProcessCode::hideCharaOpenPopup);
  c.method("showHintCheckPopup", &MainProcessCode::showHintCheckPopup);
  c.method("hideHintCheckPopup", &MainProcessCode::hideHintCheckPopup);
  c.method("showHintCheck2Popup", &MainProcessCode::showHintCheck2Popup);
  c.method("hideHintCheck2Popup", &MainProcessCode::hideHintCheck2Popup);
  c.method("showHintPopup", &MainProcessCode::showHintPopup);
  c.method("hideHintPopup", &MainProcessCode::hideHintPopup);
  c.method("showTutoEndPopup", &MainProcessCode::showTutoEndPopup);
  c.method("hideTutoEndPopup", &MainProcessCode::hideTutoEndPopup);
  c.method("showContinuePopup", &MainProcessCode::showContinuePopup);
  c.method("hideContinuePopup", &MainProcessCode::hideContinuePopup);
  // Unlike the other show methods for popups, this one takes an argument, the number of questions.
  // Called with 5 it sets popup_qa_count to 1 and popup_qa_count_max to 5, which updateQAPopup()
  // prints as "1/5".
  c.method("showQAPopup", &MainProcessCode::showQAPopup);
  c.method("hideQAPopup", &MainProcessCode::hideQAPopup);
  c.method("showLifeIn", &MainProcessCode::showLifeIn);
  c.method("showLifeOut", &MainProcessCode::showLifeOut);

  for (const SceneSlot& slot : SCENES) {
    auto controller = slot.controller;
    c.field(slot.name,
            std::function<Value(const MainProcessCode&)>([controller](const MainProcessCode& m) {
              // The pointer is read from the instance at dump time and may be null, so
              // gameObject() is called only behind the check. The path is that of the object
              // holding the controller, not of the screen it builds.
              const SceneController* sc = m.*controller;
              return pathOf(sc ? &sc->gameObject() : nullptr);
            }));
  }
  // enterScene() sets these three together: the screen's own state, then 0 and 0.
  // tellScenePopups() uses main_state to pick the screen it informs.
  c.field("main_state", &MainProcessCode::main_state);
  c.field("sub_state", &MainProcessCode::sub_state);
  c.field("wait_timer", &MainProcessCode::wait_timer);
  c.field("change_state", &MainProcessCode::change_state);
  c.field("change_state_timer", &MainProcessCode::change_state_timer);
  c.field("change_state_type", &MainProcessCode::change_state_type);
  c.field("suspend_resume_key", &MainProcessCode::suspend_resume_key);
  for (const PopupSlot& p : POPUPS) {
    auto object = p.object;
    auto prefab = p.prefab;
    auto flag = p.flag;
    // A row may carry no flag, and applying a null member pointer would be undefined behaviour, so
    // such a row gets two fields instead of three.
    if (flag)
      c.field(p.flag_name, std::function<Value(const MainProcessCode&)>(
                               [flag](const MainProcessCode& m) { return Value(m.*flag); }));
    c.field(p.object_name, std::function<Value(const MainProcessCode&)>(
                               [object](const MainProcessCode& m) { return pathOf(m.*object); }));
    c.field(p.name, std::function<Value(const MainProcessCode&)>(
                        [prefab](const MainProcessCode& m) { return Value(m.*prefab); }));
  }
  c.field("current_stage", &MainProcessCode::current_stage);
  c.field("current_step", &MainProcessCode::current_step);
  c.field("success_index", &MainProcessCode::success_index);
  // Picks the quiz page: 0 question, 1 next, 2 end. For other values updateQAPopup() returns
  // without touching the popup.
  c.field("popup_qa_status", &MainProcessCode::popup_qa_status);
  // Starts at 1. With a maximum of 3 the third answer raises it to 4, and checkInputPopupQA() sets
  // it back to 3 and returns 2 instead of 1.
  c.field("popup_qa_count", &MainProcessCode::popup_qa_count);
  c.field("popup_qa_count_max", &MainProcessCode::popup_qa_count_max);
  c.field("popup_qa_input_str", &MainProcessCode::popup_qa_input_str);
  // loadData() and saveData() spell out their own keys for the data_ fields, so changing a name
  // here does not change what is stored.
  c.field("data_is_review", &MainProcessCode::data_is_review);
  c.field("data_volume", &MainProcessCode::data_volume);
  c.field("data_launch_count", &MainProcessCode::data_launch_count);
  c.field("data_review_count", &MainProcessCode::data_review_count);
  c.field("data_tuto", &MainProcessCode::data_tuto);
  c.field("data_open", &MainProcessCode::data_open);
  c.field("data_step", &MainProcessCode::data_step);
  c.field("data_step_finish", &MainProcessCode::data_step_finish);
  c.field("trap_flag", &MainProcessCode::trap_flag);
  c.field("trap_count", &MainProcessCode::trap_count);
  c.field("trap_reflesh_count", &MainProcessCode::trap_reflesh_count);
  c.field("interstitial_count", &MainProcessCode::interstitial_count);
  c.field("adg_inits", &MainProcessCode::adg_inits);
  c.field("max_banner_show_timer", &MainProcessCode::max_banner_show_timer);
  c.field("max_interstitial_dismissed", &MainProcessCode::max_interstitial_dismissed);
  c.field("max_interstitial_check", &MainProcessCode::max_interstitial_check);
  // takeRewardDismissed() clears this as it reports it, so a dump taken right afterwards shows
  // false.
  c.field("max_reward_dismissed", &MainProcessCode::max_reward_dismissed);
  c.field("max_reward_check", &MainProcessCode::max_reward_check);
}

}  // namespace sorvane
