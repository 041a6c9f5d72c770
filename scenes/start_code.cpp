/*
 * Shows the chosen patient and leads into play through a chain of delayed calls. Entry fills the
 * portrait and name plate from current_stage, then opens the information popup after POPUP_DELAY.
 * The popup's OK arrives in charaInfoFinish, which waits LEAVE_DELAY before invokeToPlay requests
 * the play state. The delayed steps are named by string, matching the names registered in
 * describe.
 */
#include "scenes/start_code.h"

#include <string>

#include "data/data_code.h"
#include "game/main_process_code.h"

namespace sorvane {

StartCode::StartCode() : SceneController(MainProcessCode::STATE_START, "prefabStartBase") {}

void StartCode::describe(ClassBuilder<StartCode>& c) {
  describeScene(c, "objectStartBase");
  c.method("charaInfoFinish", &StartCode::charaInfoFinish);
  c.method("invokeToCharaInfoPopup", &StartCode::invokeToCharaInfoPopup);
  c.method("invokeToPlay", &StartCode::invokeToPlay);
}

void StartCode::init() {
  enterScene();
  playMenuMusic();
  setStatus();
  invoke("invokeToCharaInfoPopup", POPUP_DELAY);
}

void StartCode::setStatus() {
  MainProcessCode* m = main();
  if (!m) return;
  const int k = m->current_stage;
  for (int i = 0; i < PORTRAITS; ++i) setActiveAt(portraitAt(PATIENT, i), i == k);
  setTextAt(std::string(PATIENT) + "/plate/name",
            data() ? data()->getChara_NAME(k).value_or("") : "");
}

std::vector<std::string> StartCode::switchedOn() {
  return chosenPortrait(PATIENT);
}

void StartCode::invokeToCharaInfoPopup() {
  if (MainProcessCode* m = main()) m->showCharaInfoPopup();
}

void StartCode::charaInfoFinish() {
  invoke("invokeToPlay", LEAVE_DELAY);
}

void StartCode::invokeToPlay() {
  MainProcessCode* m = main();
  if (!m) return;
  // The range test comes first because k indexes data_step. With a maximum of 4, a stored 4
  // restarts at 0 and is saved before the change, while a stored 2 is kept.
  const int k = m->current_stage;
  // A finished patient is treated again from the first step.
  if (k >= 0 && k < MainProcessCode::SAVE_STAGE_COUNT && data() &&
      m->data_step[k] == data()->getChara_STEP_MAX(k)) {
    m->current_step = 0;
    m->data_step[k] = 0;
    m->saveData();
  }
  m->setChangeState(MainProcessCode::STATE_PLAY, 0);
}

}  // namespace sorvane
