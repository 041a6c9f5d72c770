/*
 * Runs the two pages shown after a patient is finished, with page deciding which button counts.
 * Entry resets page to 0 and fills both pages at once from current_stage, so turning the page only
 * plays clips and swaps the ad display. The next button moves to page 1, and the OK button there
 * requests character select.
 */
#include "scenes/success_code.h"

#include <string>

#include "data/data_code.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

using IC = InputCode;

SuccessCode::SuccessCode() : SceneController(MainProcessCode::STATE_SUCCESS, "prefabSuccessBase") {}

void SuccessCode::describe(ClassBuilder<SuccessCode>& c) {
  describeScene(c, "objectSuccessBase");
  c.field("page", &SuccessCode::page);
}

// Nothing is saved here: play has stored the finished step count before the change.
void SuccessCode::init() {
  enterScene();
  page = 0;
  playMenuMusic();
  setStatus();
  if (MainProcessCode* m = main()) m->showTrap(false);
}

void SuccessCode::setStatus() {
  MainProcessCode* m = main();
  if (!m) return;
  const int k = m->current_stage;
  const DataCode* d = data();
  const std::string name = d ? d->getChara_NAME(k).value_or("") : "";
  const int step_max = d ? d->getChara_STEP_MAX(k) : 0;
  const std::string top = std::string(PATH_TOP) + "/base";
  // Exactly the portrait whose index equals the stage stays on: stage 2 leaves only index 2
  // active, and a stage outside 0 to 4 leaves none.
  for (int i = 0; i < PORTRAITS; ++i) setActiveAt(portraitAt(top, i), i == k);
  setTextAt(top + "/plate/name", name);
  setTextAt(std::string(PATH_NEXT) + "/base/card/name", name);
  setTextAt(std::string(PATH_NEXT) + "/base/card/steps",
            "Treated in " + std::to_string(step_max) + (step_max == 1 ? " step" : " steps"));
}

std::vector<std::string> SuccessCode::switchedOn() {
  return chosenPortrait(std::string(PATH_TOP) + "/base");
}

void SuccessCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  // Testing page as well as the input keeps a second press from replaying the clips and counting
  // another interstitial.
  if (page == 0 && m->checkInput(IC::INPUT_BUTTON_NEXT)) {
    clickSound();
    m->hideTrap(false);
    m->showTrap(true);  // a counted display: it may become the centre trap
    page = 1;
    playClip(PATH_TOP, "success_top_out");
    playClip(PATH_NEXT, "success_next_in");
    m->checkInterstitialCount();  // every SYSTEM_INTERSTITIAL_COUNT-th may show one
  }
  if (page == 1 && m->checkInput(IC::INPUT_BUTTON_OK)) {
    clickSound();
    m->hideTrap(true);
    m->setChangeState(MainProcessCode::STATE_STAGE, 0);
  }
}

}  // namespace sorvane
