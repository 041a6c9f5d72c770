/*
 * Leads a failed run through its pages to character select or back into play. The page field picks
 * which buttons are read, and reward_wait holds them all back while a video is up. Giving up and
 * retrying write step 0 to the save, whereas continuing leaves the save alone and hands the failed
 * step to play through success_index.
 */
#include "scenes/miss_code.h"

#include <string>

#include "data/data_code.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

using IC = InputCode;

MissCode::MissCode() : SceneController(MainProcessCode::STATE_MISS, "prefabMissBase") {}

void MissCode::describe(ClassBuilder<MissCode>& c) {
  describeScene(c, "objectMissBase");
  c.method("rewardFinish", &MissCode::rewardFinish);
  c.field("page", &MissCode::page);
  c.field("reward_wait", &MissCode::reward_wait);
  c.field("reward_type", &MissCode::reward_type);
}

void MissCode::init() {
  enterScene();
  page = PAGE_RESULT;
  reward_wait = false;
  reward_type = REWARD_CONTINUE;
  playMenuMusic();
  setStatus();
  if (MainProcessCode* m = main()) m->showTrap(false);
}

void MissCode::setStatus() {
  MainProcessCode* m = main();
  if (!m) return;
  const int k = m->current_stage;
  const DataCode* d = data();
  const int step_max = d ? d->getChara_STEP_MAX(k) : 0;
  const std::string top = std::string(PATH_TOP) + "/base";
  // At most one portrait ends up on; a current_stage outside 0 to 4 turns them all off.
  for (int i = 0; i < PORTRAITS; ++i) setActiveAt(portraitAt(top, i), i == k);
  setTextAt(top + "/plate/name", d ? d->getChara_NAME(k).value_or("") : "");
  // current_step counts from zero, so it doubles as the number of steps passed: failing at index 3
  // shows 3 passed here and step 4 on the continue page.
  setTextAt(top + "/plate/step",
            "Steps passed: " + std::to_string(m->current_step) + " of " + std::to_string(step_max));
  setTextAt(std::string(PATH_MOVIE) + "/base/step",
            "Pick up again at step " + std::to_string(m->current_step + 1));
}

std::vector<std::string> MissCode::switchedOn() {
  return chosenPortrait(std::string(PATH_TOP) + "/base");
}

void MissCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  if (reward_wait) {
    if (takeRewardDismissed()) {
      reward_wait = false;
      rewardFinish(reward_type);
    }
    return;  // every tap waits for the video, CLOSE too
  }
  if (page == PAGE_RESULT && m->checkInput(IC::INPUT_BUTTON_NEXT)) {
    clickSound();
    m->hideTrap(false);
    m->showTrap(true);  // a counted display: it may become the centre trap
    page = PAGE_CHOICE;
    playClip(PATH_TOP, "miss_top_out");
    playClip(PATH_NEXT, "miss_next_in");
    m->checkInterstitialCount();  // every SYSTEM_INTERSTITIAL_COUNT-th may show one
  }
  // These tests read page afresh, so a page opened by NEXT or ANSWER handles its own buttons in
  // the same frame. CLOSE goes back to the choice page too late for that, and its buttons wait for
  // the next frame.
  if (page == PAGE_CHOICE) processChoice();
  if (page == PAGE_CONTINUE) processContinue();
}

void MissCode::processChoice() {
  MainProcessCode* m = main();
  if (m->checkInput(IC::INPUT_BUTTON_BACK)) {  // give up: the character starts over next time
    clickSound();
    // current_step can stay as it is here, because character select reloads it from data_step when
    // a character is tapped.
    setStepOfCurrent(0);
    m->saveData();
    m->hideTrap(true);
    m->setChangeState(MainProcessCode::STATE_STAGE, 0);
  }
  if (m->checkInput(IC::INPUT_BUTTON_RETRY)) {
    clickSound();
    m->hideTrap(true);
    // Retry enters play without passing character select, so the running step must be reset along
    // with the saved one.
    m->current_step = 0;
    setStepOfCurrent(0);
    m->saveData();
    m->setChangeState(MainProcessCode::STATE_PLAY, 0);
  }
  if (m->checkInput(IC::INPUT_BUTTON_ANSWER)) {
    clickSound();
    m->hideTrap(true);
    m->showTrap(false);
    page = PAGE_CONTINUE;
    playClip(PATH_NEXT, "miss_next_out");
    playClip(PATH_MOVIE, "miss_next_in");
  }
}

void MissCode::processContinue() {
  MainProcessCode* m = main();
  if (m->checkInput(IC::INPUT_BUTTON_CLOSE)) {
    clickSound();
    m->hideTrap(false);
    m->showTrap(true);
    page = PAGE_CHOICE;
    playClip(PATH_NEXT, "miss_next_in");
    playClip(PATH_MOVIE, "miss_next_out");
  }
  if (m->checkInput(IC::INPUT_BUTTON_OK)) {
    clickSound();
    // With no video loaded the page stays; CLOSE still leads back.
    if (startRewardVideo()) {
      reward_wait = true;
      reward_type = REWARD_CONTINUE;
    }
  }
}

void MissCode::rewardFinish(int type) {
  MainProcessCode* m = main();
  // Also registered as a callable method, so it checks the game controller itself rather than
  // relying on process.
  if (type != REWARD_CONTINUE || !m) return;
  m->hideTrap(false);
  playClip(PATH_MOVIE, "miss_next_out");
  // An auto-pass order: play resumes at the failed step and passes it without a choice.
  m->success_index = m->current_step;
  m->setChangeState(MainProcessCode::STATE_PLAY, 0);
}

void MissCode::setStepOfCurrent(int step) {
  MainProcessCode* m = main();
  // A stage outside the save array is ignored. The game controller is not checked here; process
  // has already done so before the callers run.
  if (m->current_stage >= 0 && m->current_stage < MainProcessCode::SAVE_STAGE_COUNT)
    m->data_step[m->current_stage] = step;
}

}  // namespace sorvane
