// The first-play tutorial: which finger shows, and which buttons each tutorial step lets through.
// Step 0 opens the patient's chart, step 1 the symptom, step 2 the note, where only cell 2 counts.
#include <string>

#include "game/input_code.h"
#include "game/main_process_code.h"
#include "play/play_code.h"

namespace sorvane {

using IC = InputCode;

namespace {
// The finger and bubble of tutorial steps 0 to 2.
constexpr const char* kTutorialHints[] = {"anim/base/header/anim/base/tutoBase0",
                                          "anim/base/header/anim/base/tutoBase1",
                                          "anim/base/note/anim/base/tutoBase2"};
}  // namespace

void PlayCode::setFinger() {
  MainProcessCode* m = main();
  if (!m) return;
  if (m->data_tuto != 0) {
    for (const char* f : kTutorialHints) setActiveAt(f, false);
    return;
  }
  if (tuto_step < 0 || tuto_step > 2) return;  // no finger of its own: leave them as they are
  for (int i = 0; i < 3; ++i) setActiveAt(kTutorialHints[i], i == tuto_step);
}

void PlayCode::popupsOver(bool any) {
  if (!any) {
    setFinger();
    return;
  }
  for (const char* f : kTutorialHints) setActiveAt(f, false);
}

// A tap the tutorial does not take yet still answers: the bubble of the hint showing pops
// towards the player.
void PlayCode::nudgeTutorial() {
  if (note_mode == 1)
    playClip("anim/base/note_big/anim/base/tutoBase/bubble", "nudge");
  else if (tuto_step >= 0 && tuto_step <= 2)
    playClip(std::string(kTutorialHints[tuto_step]) + "/bubble", "nudge");
}

bool PlayCode::tutorialBlocks(int button) const {
  if (!mainProcessCode || mainProcessCode->data_tuto != 0) return false;
  switch (button) {
    case IC::INPUT_BUTTON_CULTE:
      return tuto_step == 1 || tuto_step == 2;
    case IC::INPUT_BUTTON_MONDAI:
      return tuto_step == 0 || tuto_step == 2;
    case IC::INPUT_BUTTON_NOTE:
      return tuto_step == 0 || tuto_step == 1;
    default:  // BACK, CONFIG, and the note's CLOSE and HINT wait until the tutorial is done
      return true;
  }
}

}  // namespace sorvane
