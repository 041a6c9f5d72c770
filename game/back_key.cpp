// The system's back (a phone's back gesture, the browser's back, Escape on a desktop) turned into
// the code of the button on screen that closes or steps back, so the screen and popup under it
// decide what it does, as they would for a tap. Only on the title, at rest, does back leave.
#include <algorithm>
#include <iterator>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {

using IC = InputCode;

// The codes of buttons that close a popup or step back from a screen, whichever screen shows them.
constexpr int BACK_CODES[] = {IC::INPUT_BUTTON_CLOSE, IC::INPUT_BUTTON_BACK,
                              IC::INPUT_BUTTON_REVIEW_NO, IC::INPUT_BUTTON_QA_END,
                              IC::INPUT_BUTTON_AD_CLOSE};

int codeOf(const std::string& name) {
  for (const IC::ButtonName& b : IC::BUTTONS)
    if (b.name == name) return b.code;
  return IC::INPUT_NULL;
}

}  // namespace

bool InputCode::wouldPress(const Collider2D& col) const {
  if (!Camera) return false;
  const Vec2 centre = col.worldCenter();
  const Vec2 s = Camera->worldToScreen(centre, world().screenSize());
  const Vec2 screen = world().screenSize();
  if (s.x < 0 || s.y < 0 || s.x >= screen.x || s.y >= screen.y) return false;
  // A finger at its centre presses what the ray meets first: a popup's backdrop covers it.
  return overlapPoint(world(), centre) && raycast(world(), centre, {0, -1}).collider == &col;
}

int InputCode::backButton() const {
  int code = INPUT_NULL;
  for (Collider2D* col : activeCollidersInDrawOrder(world())) {
    const int c = codeOf(col->gameObject().name());
    if (std::find(std::begin(BACK_CODES), std::end(BACK_CODES), c) == std::end(BACK_CODES))
      continue;
    if (wouldPress(*col)) code = c;  // later in draw order is on top
  }
  return code;
}

bool InputCode::pressable(std::string_view name) const {
  for (Collider2D* col : activeCollidersInDrawOrder(world()))
    if (col->gameObject().name() == name && wouldPress(*col)) return true;
  return false;
}

void MainProcessCode::takeBack() {
  Input& in = world().input();
  if (!inputCode || !in.backPending()) return;
  // A tap's code this frame is served first; the back waits for the next frame.
  if (inputCode->input_status[0] >= IC::INPUT_BUTTON_START) return;
  in.takeBack();
  if (const int code = inputCode->backButton(); code != IC::INPUT_NULL) {
    inputCode->input_status[0] = code;
    return;
  }
  // The title with nothing over it is where the game began: back goes on to the platform.
  if (main_state == STATE_INTRO && change_state == 0 &&
      inputCode->pressable("INPUT_BUTTON_START")) {
    world().log().info("back: leaving from the title");
    in.leave();
  }
}

}  // namespace sorvane
