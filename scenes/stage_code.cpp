#include "scenes/stage_code.h"

#include <algorithm>

#include "data/data_code.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

using IC = InputCode;

const std::array<std::string, StageCode::CHARA_COUNT> StageCode::CHARA_PATHS = {
    "anim/base/charas/anim_teamA/C0", "anim/base/charas/anim_teamB/C1",
    "anim/base/charas/anim_teamA/C2", "anim/base/charas/anim_teamA/C3",
    "anim/base/charas/anim_teamB/C4"};

StageCode::StageCode() : SceneController(MainProcessCode::STATE_STAGE, "prefabStageBase") {}

void StageCode::describe(ClassBuilder<StageCode>& c) {
  describeScene(c, "objectStageBase");
  c.method("csFinish", &StageCode::csFinish);
  c.method("charaOpenFinish", &StageCode::charaOpenFinish);
  c.method("rewardFinish", &StageCode::rewardFinish);
  c.method("invokeToStart", &StageCode::invokeToStart);
  c.method("invokeToIntro", &StageCode::invokeToIntro);
  c.field("reward_wait", &StageCode::reward_wait);
  c.field("reward_type", &StageCode::reward_type);
}

void StageCode::init() {
  enterScene();
  reward_wait = false;
  reward_type = REWARD_OPEN;
  playMenuMusic();
  setStatus();
  playClip(PATH_HEADER, "header_in");
}

void StageCode::setStatus() {
  MainProcessCode* m = main();
  if (!m) return;
  for (int k = 0; k < CHARA_COUNT; ++k) showChara(k);
  setActiveAt(PATH_TUTO, m->data_tuto == 0);
}

void StageCode::popupsOver(bool any) {
  MainProcessCode* m = main();
  if (m) setActiveAt(PATH_TUTO, !any && m->data_tuto == 0);
}

void StageCode::showChara(int k) {
  MainProcessCode* m = main();
  const DataCode* d = data();
  const std::string& g = CHARA_PATHS[k];
  const bool open = m->data_open[k] == 1;
  const int step_max = d ? d->getChara_STEP_MAX(k) : 0;
  const int step = m->data_step[k];

  setActiveAt(g + "/OFF", !open);
  // Only S0 to S7 exist; a downloaded STEP_MAX near the int limit must not loop for ever.
  const int last_mark = std::min(step_max, DataCode::LIFE_MAX);
  for (int s = 0; s <= last_mark; ++s) setActiveAt(g + "/S" + std::to_string(s), false);
  if (open) setActiveAt(g + "/S" + std::to_string(step), true);

  // The texts and the size of the heart row belong to the master data.
  setTextAt(g + "/name", d ? d->getChara_NAME(k).value_or("") : "");
  const int difficulty = d ? d->getChara_DIFFICULTY(k) : 0;
  const bool rated = difficulty >= 1 && difficulty <= STARS;
  setActiveAt(g + "/difficulty", rated);
  if (rated) setImageAt(g + "/difficulty", "Art/UI/difficulty_" + std::to_string(difficulty));
  for (int i = 0; i < HEARTS; ++i) setActiveAt(g + "/hearts/h" + std::to_string(i), i < step_max);
  setActiveAt(g + "/cured", open && step_max > 0 && step == step_max);
}

void StageCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  if (reward_wait) {
    if (takeRewardDismissed()) {
      reward_wait = false;
      rewardFinish(reward_type);
    }
    return;
  }
  if (m->checkInput(IC::INPUT_BUTTON_BACK)) {
    clickSound();
    playClip(PATH_HEADER, "header_out");
    invoke("invokeToIntro", LEAVE_DELAY);
  }
  if (m->checkInput(IC::INPUT_BUTTON_CONFIG)) {
    clickSound();
    m->showConfigPopup();
  }
  const int k = m->checkCellInput();
  // Cells beyond the five characters would index past the save arrays.
  if (k < 0 || k >= CHARA_COUNT) return;
  if (k != 0 && m->data_tuto == 0) return;  // the tutorial starts with the first patient
  clickSound();
  m->current_stage = k;
  m->current_step = m->data_step[k];
  if (m->data_open[k] == 1)
    m->showCharaSelectPopup();
  else
    m->showCharaOpenPopup();
}

void StageCode::csFinish() {
  invoke("invokeToStart", LEAVE_DELAY);
}

void StageCode::invokeToStart() {
  if (MainProcessCode* m = main()) m->setChangeState(MainProcessCode::STATE_START, 0);
}

void StageCode::invokeToIntro() {
  if (MainProcessCode* m = main()) m->setChangeState(MainProcessCode::STATE_INTRO, 1);
}

// With no video loaded nothing happens: the popup has closed and the character stays locked.
void StageCode::charaOpenFinish(int type) {
  if (type != 0) return;
  if (startRewardVideo()) {
    reward_wait = true;
    reward_type = REWARD_OPEN;
  }
}

// Granted on dismissal, watched to the end or not; the player taps the character again to start.
void StageCode::rewardFinish(int type) {
  MainProcessCode* m = main();
  if (type != REWARD_OPEN || !m) return;
  const int k = m->current_stage;
  if (k < 0 || k >= CHARA_COUNT) return;
  m->data_open[k] = 1;
  m->saveData();
  setStatus();
}

}  // namespace sorvane
