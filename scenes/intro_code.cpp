/*
 * Runs the title screen. init builds it and holds the top panel back for a second; invokeTopIn
 * then counts the visit, may open the review popup, saves, and plays the panel in. process answers
 * the buttons frame by frame, and START leaves through invokeToStage, delayed so that the panel's
 * exit clip can be seen.
 */
#include "scenes/intro_code.h"

#include "data/data_code.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "sound/sound_code.h"

namespace sorvane {

using IC = InputCode;

IntroCode::IntroCode() : SceneController(MainProcessCode::STATE_INTRO, "prefabIntroBase") {}

void IntroCode::describe(ClassBuilder<IntroCode>& c) {
  describeScene(c, "objectIntroBase");
  c.method("invokeTopIn", &IntroCode::invokeTopIn);
  c.method("invokeToStage", &IntroCode::invokeToStage);
}

void IntroCode::init() {
  enterScene();
  playMenuMusic();  // coming back from character select keeps the music going
  setStatus();
  invoke("invokeTopIn", TOP_IN_DELAY);
}

void IntroCode::setStatus() {
  // Only exactly 1.0 counts as on: a volume of 0.5 shows the off switch, and the next toggle in
  // process sets it to 1.0.
  const bool on = main() && main()->data_volume == 1.0f;
  setActiveAt(PATH_SOUND_ON, on);
  setActiveAt(PATH_SOUND_OFF, !on);
}

void IntroCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  if (m->checkInput(IC::INPUT_BUTTON_START)) {
    clickSound();
    playClip(PATH_TOP, "top_out");
    invoke("invokeToStage", LEAVE_DELAY);
  }
  // Either switch toggles, once a frame; a second code stays in its slot.
  if (m->checkInput(IC::INPUT_BUTTON_SOUND_ON) || m->checkInput(IC::INPUT_BUTTON_SOUND_OFF)) {
    clickSound();  // before the volume changes, so switching off still clicks
    m->data_volume = m->data_volume == 1.0f ? 0.0f : 1.0f;
    setStatus();
    if (SoundCode* s = sound()) {
      s->setBGMVolume(m->data_volume);
      s->setSEVolume(m->data_volume);
    }
    m->saveData();
  }
  if (m->checkInput(IC::INPUT_BUTTON_REVIEW)) {
    clickSound();
    m->openUrlReview();
  }
  if (m->checkInput(IC::INPUT_BUTTON_PP)) {
    clickSound();
    m->openUrlPP();
  }
  if (m->checkInput(IC::INPUT_BUTTON_QA)) {
    clickSound();
    m->showQAPopup(data() ? data()->SYSTEM_QA_MAX : 0);
  }
}

void IntroCode::invokeTopIn() {
  MainProcessCode* m = main();
  if (!m) return;
  m->data_review_count = MainProcessCode::countUp(m->data_review_count);
  const int every = data() ? data()->SYSTEM_REVIEW_SHOW_COUNT : 0;
  // The count restarts at the limit even when data_is_review keeps the popup closed. Without
  // master data the limit is 0, so a count of 1 already restarts.
  if (m->data_review_count >= every) {
    m->data_review_count = 0;
    if (m->data_is_review == 0) m->showReviewPopup();
  }
  // Saved after the reset, so the next visit counts on from the right value.
  m->saveData();
  playClip(PATH_TOP, "top_in");
}

void IntroCode::invokeToStage() {
  if (MainProcessCode* m = main()) m->setChangeState(MainProcessCode::STATE_STAGE, 1);
}

}  // namespace sorvane
