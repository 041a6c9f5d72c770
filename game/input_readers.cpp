// The game controller's readers of the input slots that InputCode fills each frame.
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

bool MainProcessCode::checkInput(int code) {
  if (!inputCode) return false;
  bool found = false;
  for (int& slot : inputCode->input_status) {
    if (slot != code) continue;
    slot = InputCode::INPUT_NULL;  // a later check of this frame no longer sees it
    found = true;
  }
  return found;
}

bool MainProcessCode::checkInputNotChangeNull(int code) const {
  if (!inputCode) return false;
  for (int slot : inputCode->input_status)
    if (slot == code) return true;
  return false;
}

int MainProcessCode::checkCellInput() const {
  if (!inputCode) return -1;
  int cell = -1;
  for (int slot : inputCode->input_status)  // the later slot wins
    if (slot >= InputCode::INPUT_BUTTON_CELL_ &&
        slot <= InputCode::INPUT_BUTTON_CELL_ + InputCode::INPUT_BUTTON_CELL_MAX)
      cell = slot - InputCode::INPUT_BUTTON_CELL_;
  return cell;
}

void MainProcessCode::clearInput() {
  if (inputCode) inputCode->clearInput();
}

}  // namespace sorvane
