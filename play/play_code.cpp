/*
 * Builds the play screen and keeps its hearts, menu labels, background and skip button matching
 * the game controller's stage and step. init resets the class-wide state, draws the screen from it
 * and queues the header and the first step popup. Delayed calls and popup callbacks then move the
 * note, open popups and hand over to the success or miss state. configure has to run before awake
 * for a script name of its own to count, because awake loads the script that setCharaAnim later
 * reads.
 */
#include "play/play_code.h"

#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "sound/sound_code.h"

namespace sorvane {

namespace {
constexpr const char* kHeartRow = "anim/base/header/anim/base/heart_base";
constexpr int kHearts = 7;
}  // namespace

PlayCode::PlayCode() : SceneController(MainProcessCode::STATE_PLAY, "prefabPlayBase") {}

// The strings given to invoke and cancelInvoke are method names from this list, so a rename here
// has to be made at those calls too.
void PlayCode::describe(ClassBuilder<PlayCode>& c) {
  describeScene(c, "objectPlayBase");
  c.method("setBG", &PlayCode::setBG);
  c.method("setLife", &PlayCode::setLife);
  c.method("setSkip", &PlayCode::setSkip);
  c.method("setFinger", &PlayCode::setFinger);
  c.method("invokeToHeaderIn", &PlayCode::invokeToHeaderIn);
  c.method("invokeToCharaStepPopup", &PlayCode::invokeToCharaStepPopup);
  c.method("invokeToNoteIn", &PlayCode::invokeToNoteIn);
  c.method("invokeToNoteOut", &PlayCode::invokeToNoteOut);
  c.method("invokeToSuccess", &PlayCode::invokeToSuccess);
  c.method("invokeToMiss", &PlayCode::invokeToMiss);
  c.method("invokeSetCharaAnimChangeToNull", &PlayCode::invokeSetCharaAnimChangeToNull);
  c.method("invoke_se1", &PlayCode::invoke_se1);
  c.method("invoke_se2", &PlayCode::invoke_se2);
  c.method("invoke_se3", &PlayCode::invoke_se3);
  c.method("invokeHidePSS", &PlayCode::invokeHidePSS);
  c.method("invokeHidePSM", &PlayCode::invokeHidePSM);
  c.method("charaStepFinish", &PlayCode::charaStepFinish);
  c.method("charaInfoFinish", &PlayCode::charaInfoFinish);
  c.method("hintFinish", &PlayCode::hintFinish);
  c.method("hintCheckFinish", &PlayCode::hintCheckFinish);
  c.method("hintCheck2Finish", &PlayCode::hintCheck2Finish);
  c.method("continueFinish", &PlayCode::continueFinish);
  c.method("rewardFinish", &PlayCode::rewardFinish);

  c.field("timer", &PlayCode::timer);
  c.field("success", &PlayCode::success);
  c.field("life", &PlayCode::life);
  c.field("chara_anim_type", &PlayCode::chara_anim_type);
  c.field("chara_anim_timer", &PlayCode::chara_anim_timer);
  c.field("popupStepSuccess", &PlayCode::popupStepSuccess);
  c.field("popupStepMiss", &PlayCode::popupStepMiss);
  c.field("page", &PlayCode::page);
  c.field("note_mode", &PlayCode::note_mode);
  c.field("chara_step_param", &PlayCode::chara_step_param);
  c.field("reward_wait", &PlayCode::reward_wait);
  c.field("reward_type", &PlayCode::reward_type);
  c.field("tuto_step", &PlayCode::tuto_step);
  c.field("tuto_end", &PlayCode::tuto_end);
}

void PlayCode::configure(const Value& s) {
  SceneController::configure(s);
  // A missing setting, or one that is not a string, leaves the default script name in place.
  if (const Value* v = s.find("reactionScript"); v && v->isString()) script_name_ = v->asString();
}

void PlayCode::awake() {
  // If loading fails, script_ stays empty and setCharaAnim stops right after switching on the
  // character's own object.
  auto doc = world().resources().loadJson(script_name_);
  if (!doc) {
    world().log().warning("PlayCode: no reaction script \"" + script_name_ + "\"");
    return;
  }
  script_.load(*doc, world().log());
}

// --- Helpers ---

void PlayCode::setLocalX(std::string_view path, float x) const {
  if (GameObject* o = objectAt(path)) {
    Vec3 p = o->localPosition();
    p.x = x;
    o->setLocalPosition(p);
  }
}

// Without a DataCode the result is 0, which leaves the heart row empty. main() is used untested
// here, so callers check it first.
int PlayCode::stepMax() {
  DataCode* d = data();
  return d ? d->getChara_STEP_MAX(main()->current_stage) : 0;
}

// --- The scene ---

void PlayCode::init() {
  enterScene();
  MainProcessCode* m = main();
  if (!m || !objectBase()) return;
  cancelInvoke();  // calls meant for an earlier screen

  // The reset comes before setCharaAnim below, which writes chara_anim_type and chara_anim_timer;
  // clearing them afterwards would lose the idle phase's values.
  timer = 0;
  success = false;
  life = 0;
  chara_anim_type = 0;
  chara_anim_timer = 0;
  popupStepSuccess = false;
  popupStepMiss = false;
  page = 0;
  note_mode = 0;
  reward_wait = false;
  reward_type = 0;
  tuto_step = 0;
  tuto_end = 0;

  // Asking first keeps track 0 from starting over when it is already the current one.
  if (SoundCode* s = sound(); s && s->checkBGM() != 0) s->playBGM(0, true);

  // The plain background goes on before setCharaAnim, because the idle phase may bring its own and
  // has to win.
  setBG(0);
  setCharaAnim("null", 0);
  setStatus();
  setSkip(false);
  setLife(0);

  invoke("invokeToHeaderIn", 0.3);
  if (m->success_index == -1)
    invoke("invokeToCharaStepPopup", 0.3);  // no popup before an auto-pass

  tuto_step = 0;
  setFinger();
}

void PlayCode::setStatus() {
  MainProcessCode* m = main();
  DataCode* d = data();
  if (!m) return;
  for (int k = 0; k < DataCode::CURE_MENU_MAX; ++k) {
    const std::string cell = "anim/base/note_big/anim/base/INPUT_BUTTON_CELL_" + std::to_string(k);
    // Row stage * CURE_MENU_MAX + k is also what judge reads for cell k, so a label and its result
    // stay paired. For stage 1, cell 2 that is row CURE_MENU_MAX + 2. No data or no entry gives an
    // empty label, which hides the cell.
    const std::string label =
        d ? d->getStage_MENU(m->current_stage * DataCode::CURE_MENU_MAX + k).value_or("")
          : std::string();
    if (label.empty()) {
      setActiveAt(cell, false);
      continue;
    }
    setActiveAt(cell, true);
    for (const char* side : {"/on/text", "/off/text"})
      if (GameObject* o = objectAt(cell + side))
        if (auto* t = o->getComponent<TextMesh>()) t->text = label;
  }
  const int step_max = stepMax();
  world().log().info("### STEP_MAX:" + std::to_string(step_max));
  // The row's place depends on how many hearts show: 6 and 5 have their own x, and other counts
  // share 1.57.
  setLocalX(kHeartRow, step_max == 6 ? 1.94f : step_max == 5 ? 2.28f : 1.57f);
  // Only the patient's own steps show a heart (an empty outline until it is won).
  for (int i = 0; i < kHearts; ++i)
    setActiveAt(std::string(kHeartRow) + "/heart" + std::to_string(i), i < step_max);
}

// Switching all three off first means the caller need not know which one was on; a type outside 0
// to 2 leaves none of them showing.
void PlayCode::setBG(int type) {
  for (int n = 0; n < 3; ++n) setActiveAt("anim/base/bg" + std::to_string(n), false);
  setActiveAt("anim/base/bg" + std::to_string(type), true);
}

// The hearts are worked out afresh from current_step, not added to what is lit. At step 2,
// setLife(1) fills hearts 0 to 2 and setLife(-1) only heart 0. current_step itself moves later, in
// SUB_ADVANCE or SUB_RETREAT.
void PlayCode::setLife(int add) {
  MainProcessCode* m = main();
  if (!m) return;
  for (int i = 0; i < kHearts; ++i)
    setActiveAt(std::string(kHeartRow) + "/heart" + std::to_string(i) + "/heart_full",
                i < m->current_step + add);
}

// Hiding comes first, so each early return leaves the button off. With data_step_finish at 3,
// steps 0 to 2 offer the skip and step 3 does not.
void PlayCode::setSkip(bool flag) {
  constexpr const char* kSkip = "anim/base/INPUT_BUTTON_SKIP";
  setActiveAt(kSkip, false);
  MainProcessCode* m = main();
  if (!flag || !m) return;
  const int c = m->current_stage;
  if (c >= 0 && c < MainProcessCode::SAVE_STAGE_COUNT &&
      m->current_step < m->data_step_finish[static_cast<size_t>(c)])
    setActiveAt(kSkip, true);
}

// --- Delayed calls ---

void PlayCode::invokeToHeaderIn() {
  playClip("anim/base/header/anim", "header_in");
}

void PlayCode::invokeToCharaStepPopup() {
  MainProcessCode* m = main();
  if (!m || !objectBase()) return;
  // Marks the popup as opened by itself, which charaStepFinish reads when it closes.
  chara_step_param = 0;
  m->showCharaStepPopup();
}

void PlayCode::invokeToNoteIn() {
  playClip("anim/base/note/anim", "note_in");
}

void PlayCode::invokeToNoteOut() {
  playClip("anim/base/note/anim", "note_out");
}

void PlayCode::invokeToSuccess() {
  MainProcessCode* m = main();
  if (!m || !objectBase()) return;
  const int c = m->current_stage;
  // The last step goes through SUB_CLEARED and not SUB_ADVANCE, so its progress is recorded here,
  // before the save.
  if (c >= 0 && c < MainProcessCode::SAVE_STAGE_COUNT)
    m->data_step[static_cast<size_t>(c)] = stepMax();
  m->saveData();
  m->setChangeState(MainProcessCode::STATE_SUCCESS, 0);
}

void PlayCode::invokeToMiss() {
  MainProcessCode* m = main();
  if (!m || !objectBase()) return;
  m->setChangeState(MainProcessCode::STATE_MISS, 0);
}

void PlayCode::invokeSetCharaAnimChangeToNull() {
  if (!objectBase()) return;
  setCharaAnim("null", 0);
}

// --- Popup callbacks ---

void PlayCode::charaStepFinish() {
  // data_tuto is 0 while the tutorial runs. After it, a popup from the problem button leaves the
  // note where it is, so closing that popup must not play note_in again.
  MainProcessCode* m = main();
  if (!m) return;
  // The step popup that opens by itself brings the note in, except in the tutorial, where only
  // the one opened by the problem button does.
  if ((m->data_tuto != 0 && chara_step_param == 0) || (m->data_tuto == 0 && chara_step_param == 1))
    invoke("invokeToNoteIn", NOTE_RETURN_DELAY);
}

void PlayCode::hintFinish() {
  invoke("invokeToNoteIn", NOTE_RETURN_DELAY);
}

// The video is asked for only on button 0, since the test stops early for button 1. Once a video
// is under way the note is not queued here.
void PlayCode::hintCheckFinish(int type) {
  // Without a video the note comes back too: the player would have no way to reopen it.
  if (type == 1 || (type == 0 && !rewardExchange(REWARD_HINT)))
    invoke("invokeToNoteIn", NOTE_RETURN_DELAY);
}

void PlayCode::hintCheck2Finish(int type) {
  MainProcessCode* m = main();
  if (type == 1) invoke("invokeToNoteIn", NOTE_RETURN_DELAY);
  // Confirming shows the hint at once; the note then comes back through hintFinish, not from here.
  if (type == 0 && m) {
    m->openUrlReview();
    m->showHintPopup();
  }
}

}  // namespace sorvane
