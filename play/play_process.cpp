// The play scene's frame: the big note's input, judging a treatment, and the sub-states that run a
// step from the choice through the reaction and the hearts to the step popups.
#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "play/play_code.h"
#include "sound/sound_code.h"

namespace sorvane {

using IC = InputCode;

// One branch a frame: the reward wait, the big note, an open step popup, or the sub-state step.
void PlayCode::process() {
  // This test covers the branches below, which use main() without checking it. Their order is a
  // priority: subStateStep, and with it the running sub-state, stands still during a reward wait,
  // an open big note or a step popup.
  if (!main()) return;
  if (reward_wait) {
    rewardWait();
  } else if (note_mode == 1) {
    noteInput();
  } else if (popupStepSuccess || popupStepMiss) {
    pageInput();
  } else {
    subStateStep();
  }
}

void PlayCode::noteInput() {
  MainProcessCode* m = main();
  if (m->checkInput(IC::INPUT_BUTTON_CLOSE)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_CLOSE)) return;
    clickSound();
    closeNote();
    invoke("invokeToNoteIn", NOTE_RETURN_DELAY);
  }
  if (m->checkInput(IC::INPUT_BUTTON_HINT)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_HINT)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    closeNote();
    DataCode* d = data();
    // The hint costs a store review until the player has once agreed to one, then a video.
    if (m->data_is_review != 0 || (d && d->IGNORE_REVIEW_TO_HINT != 0))
      m->showHintCheckPopup();
    else
      m->showHintCheck2Popup();
  }
  // -1 means no cell was tapped.
  const int k = m->checkCellInput();
  if (k == -1) return;
  if (m->data_tuto == 0 && k != 2) {  // the tutorial's choice is cell 2
    nudgeTutorial();
    return;
  }

  clickSound();
  // judge also cancels a queued invokeToNoteIn, so the small note cannot slide in over the
  // reaction.
  const std::string text = judge(k);
  closeNote();
  m->sub_state = SUB_REACTION;
  timer = CHOICE_PAUSE_TIME;
  // This must not be 0: reactionStep takes 0 as untimed and would never reach the first phase. It
  // starts to run only once timer is used up.
  chara_anim_timer = FIRST_PHASE_TIME;
  // Only this choice ends the tutorial. data_tuto is set before setFinger, which then hides all
  // the fingers, and tuto_end keeps the closing popup back until the heart-in display is over.
  if (m->data_tuto == 0 && text == "SUCCESS" && m->current_stage == 0 && m->current_step == 0) {
    m->data_tuto = 1;
    tuto_end = 1;
    m->saveData();
    setFinger();
  }
}

void PlayCode::closeNote() {
  // From the next frame process goes on to the sub-states again.
  note_mode = 0;
  playClip("anim/base/note_big/anim", "note_big_out");
}

// Judges menu item k at the current step; an auto-pass order turns any text into "SUCCESS".
std::string PlayCode::judge(int k) {
  MainProcessCode* m = main();
  DataCode* d = data();
  // A missing entry becomes an empty text, which counts as neutral below.
  std::string text =
      d ? d->getStage_STEP(m->current_stage * DataCode::CURE_MENU_MAX + k, m->current_step)
              .value_or("")
        : "";
  // The order is used up here, so it passes one step and the next SUB_WAIT gives the buttons back
  // to the player.
  if (m->success_index != -1) {
    m->success_index = -1;
    text = "SUCCESS";
  }
  world().log().info("******* step data is:" + text);

  // A neutral reaction still showing must not come back over this one.
  cancelInvoke("invokeSetCharaAnimChangeToNull");
  cancelInvoke("invokeToNoteIn");

  if (text == "SUCCESS") {
    success = true;
    chara_anim_type = CHARA_ANIM_IDLE;  // the reaction runs from phase 1 whatever showed before
    setSkip(true);
  } else {
    // life is written only on this path, so it means something only while success is false.
    success = false;
    life = text == "MISS" ? LIFE_MISS : text == "DEAD" ? LIFE_DEAD : LIFE_NEUTRAL;
  }
  return text;
}

// Once run out, timer stays at or below 0 and this keeps returning true. reactionStep relies on
// that to let chara_anim_timer run for several phases after one pause.
bool PlayCode::countDown() {
  timer -= world().time().deltaTime;
  return !(timer > 0);
}

// The scale belongs to the whole world and not to this scene, so a raised one has to be put back
// to 1, as reactionStep does before the hearts.
void PlayCode::setTimeScale(float scale) {
  world().time().timeScale = scale;
  if (SoundCode* s = sound()) {
    s->setBGMPitch(scale);
    s->setSEPitch(scale);
  }
}

void PlayCode::subStateStep() {
  MainProcessCode* m = main();
  switch (m->sub_state) {
    case SUB_WAIT:
      if (m->success_index == -1) {
        playerButtons();
      } else {
        clickSound();
        judge(m->success_index);
        invoke("invokeToNoteOut", 0);
        m->sub_state = SUB_REACTION;
        timer = CHOICE_PAUSE_TIME;
        chara_anim_timer = FIRST_PHASE_TIME;
      }
      break;
    case SUB_REACTION:
      reactionStep();
      break;
    case SUB_HEARTS:
      // After a success timer is 0 and this passes at once; after a miss it holds the length of
      // the false reaction.
      if (!countDown()) break;
      if (success) {
        m->showLifeIn(0);
        m->sub_state = SUB_HEART_FX;
        timer = LIFE_IN_TIME;
      } else {
        // A lost heart empties before its display, while a won one fills after it, in
        // SUB_HEART_FX.
        setLife(-1);
        m->showLifeOut(0);
        m->sub_state = SUB_HEART_FX;
        timer = LIFE_OUT_TIME;
      }
      break;
    case SUB_HEART_FX:
      if (!countDown()) break;
      if (success) {
        setLife(1);
        // current_step has not moved yet, hence the + 1: with a STEP_MAX of 5, step 4 clears the
        // stage and step 3 goes on to the popup.
        if (m->current_step + 1 >= stepMax()) {
          m->sub_state = SUB_CLEARED;
          timer = CLEAR_WAIT;
        } else if (tuto_end == 1) {
          // Cleared so that the tutorial-end popup comes only once.
          tuto_end = 0;
          m->sub_state = SUB_POPUP;
          timer = STEP_POPUP_WAIT;
          m->showTutoEndPopup();
        } else {
          m->sub_state = SUB_POPUP;
          timer = STEP_POPUP_WAIT;
        }
      } else {
        m->sub_state = SUB_POPUP;
        timer = STEP_POPUP_WAIT;
      }
      break;
    case SUB_POPUP:
      if (!countDown()) break;
      if (success)
        showPopupStepSuccess();
      else
        showPopupStepMiss();
      // A reaction phase may have changed the music, so the normal track returns with the popup.
      if (SoundCode* s = sound(); s && s->checkBGM() != 0) s->playBGM(0, true);
      break;
    case SUB_ADVANCE: {
      // A negative stage turns into a huge index here and fails the size test below.
      const size_t c = static_cast<size_t>(m->current_stage);
      m->current_step += 1;
      if (c < m->data_step.size()) {
        m->data_step[c] = m->current_step;
        // The furthest step only grows: at step 1 with 3 recorded, advancing to 2 keeps the 3, so
        // the skip is still offered there.
        if (m->data_step_finish[c] < m->data_step[c]) m->data_step_finish[c] = m->current_step;
      }
      stepChangeTail();
      break;
    }
    case SUB_RETREAT: {
      const size_t c = static_cast<size_t>(m->current_stage);
      // data_step_finish is left alone, so the step fallen back to still counts as passed.
      m->current_step -= 1;
      if (c < m->data_step.size()) m->data_step[c] = m->current_step;
      stepChangeTail();
      break;
    }
    case SUB_FATAL:
      if (!countDown()) break;
      // SUB_FINISHED has no case of its own, so the popup is not opened again on the next frame.
      m->sub_state = SUB_FINISHED;
      timer = 0;
      m->showContinuePopup();
      break;
    case SUB_CLEARED:
      if (!countDown()) break;
      m->sub_state = SUB_FINISHED;
      timer = 0;
      invoke("invokeToSuccess", 0);
      break;
    default:
      break;
  }
}

// The caller has already moved current_step and data_step; the save and the idle picture both
// depend on the new values.
void PlayCode::stepChangeTail() {
  main()->saveData();
  setCharaAnim("null", CHARA_ANIM_IDLE);
  invoke("invokeToCharaStepPopup", NEXT_STEP_POPUP_DELAY);
  main()->sub_state = SUB_WAIT;
}

void PlayCode::playerButtons() {
  MainProcessCode* m = main();
  if (m->checkInput(IC::INPUT_BUTTON_BACK)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_BACK)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    m->setChangeState(MainProcessCode::STATE_STAGE, 0);
  }
  if (m->checkInput(IC::INPUT_BUTTON_CONFIG)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_CONFIG)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    m->showConfigPopup();
  }
  if (m->checkInput(IC::INPUT_BUTTON_CULTE)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_CULTE)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    m->showCharaInfoPopup();
    // tuto_step moves on even after the tutorial, without effect: setFinger then hides the fingers
    // and tutorialBlocks lets each button through.
    if (tuto_step == 0) {
      tuto_step = 1;
      setFinger();
    }
  }
  if (m->checkInput(IC::INPUT_BUTTON_MONDAI)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_MONDAI)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    chara_step_param = 1;
    m->showCharaStepPopup();
    if (tuto_step == 1) {
      tuto_step = 2;
      setFinger();
    }
  }
  if (m->checkInput(IC::INPUT_BUTTON_NOTE)) {
    if (tutorialBlocks(IC::INPUT_BUTTON_NOTE)) {
      nudgeTutorial();
      return;
    }
    clickSound();
    setActiveAt("anim/base/note_big/anim/base/tutoBase", m->data_tuto == 0);
    setActiveAt("anim/base/note/anim/base/tutoBase2", false);  // it leaves with the small note
    // Hands the following frames to noteInput, so the buttons here rest while the big note is
    // open.
    note_mode = 1;
    playClip("anim/base/note_big/anim", "note_big_in");
    invoke("invokeToNoteOut", 0);
  }
}

// Times the reaction's phases: 0.5 s, then 0.1 s, then each phase for its own duration.
void PlayCode::reactionStep() {
  MainProcessCode* m = main();
  const size_t c = static_cast<size_t>(m->current_stage);
  const bool passed_before =
      c < m->data_step_finish.size() && m->current_step < m->data_step_finish[c];
  if (success && passed_before && m->checkInput(IC::INPUT_BUTTON_SKIP)) {
    clickSound();
    setTimeScale(SKIP_TIME_SCALE);
    setSkip(false);
  }
  // Phases start counting only after the choice pause has run out.
  if (!countDown()) return;
  if (chara_anim_timer == 0) return;
  chara_anim_timer -= world().time().deltaTime;
  if (chara_anim_timer > 0) return;
  chara_anim_timer = 0;

  if (success) {
    // setCharaAnim sets this value when it shows a phase marked as the end, so here that phase's
    // time is over. With the end on phase 2, the type goes 0, 1, then 99 in place of 2, then the
    // hearts.
    if (chara_anim_type == CHARA_ANIM_LAST) {
      m->sub_state = SUB_HEARTS;
      timer = 0;
      setSkip(false);
      setTimeScale(1.0f);
    } else {
      chara_anim_type += 1;
      setCharaAnim("null", chara_anim_type);
    }
    return;
  }
  // setCharaAnim has to come before the timer lines in these branches, because it puts the false
  // reaction's length into chara_anim_timer. A fatal_duration of 2 gives a wait of 3 seconds
  // before the continue offer.
  if (life == LIFE_MISS && m->current_step != 0) {
    setCharaAnim("false0", CHARA_ANIM_FALSE);
    m->sub_state = SUB_HEARTS;
    timer = chara_anim_timer;
  } else if (life == LIFE_MISS || life == LIFE_DEAD) {  // a miss at step 0 has no step to lose
    setCharaAnim("false1", CHARA_ANIM_FALSE);
    m->sub_state = SUB_FATAL;
    timer = chara_anim_timer + FATAL_EXTRA_TIME;
  } else if (life == LIFE_NEUTRAL) {
    setCharaAnim("false0", CHARA_ANIM_FALSE);
    // A neutral choice costs no heart: the idle picture and the note return together once the
    // reaction ends. judge cancels both calls if another choice comes first.
    invoke("invokeSetCharaAnimChangeToNull", chara_anim_timer);
    invoke("invokeToNoteIn", chara_anim_timer);
    m->sub_state = SUB_WAIT;
  }
}

}  // namespace sorvane
