// The game's own ad placement rules, as far as the rest of the game needs them now: the trap
// flags, the trap count restart and the rectangle slots' first-show bookkeeping. The messages to
// the ad bridges follow with them.
#include "data/data_code.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane {

void MainProcessCode::showTrap(bool isTrap) {
  (void)isTrap;
  trap_flag = true;
}

void MainProcessCode::invokeShowTrap() {
  if (objectPopupTrapCenterBase) objectPopupTrapCenterBase->setActive(true);
}

void MainProcessCode::hideTrap(bool isTrap) {
  (void)isTrap;
  trap_flag = false;
}

void MainProcessCode::resetTrapCount() {
  const int top = dataCode ? dataCode->SYSTEM_TRAP_CENTER_COUNT_RAND : 1;
  trap_count = world().randomRange(0, top + 1);  // 0..top inclusive
}

void MainProcessCode::setupADGRectangle() {}

void MainProcessCode::showADGRectangle(int type) {
  if (type != 0 && type != 1) return;
  if (adg_inits[type] == 0) adg_inits[type] = 1;  // the first show initialises the slot
}

void MainProcessCode::hideADGRectangle(int type) {
  (void)type;
}

void MainProcessCode::loadADGRectangle(int type) {
  (void)type;
}

void MainProcessCode::finishADGRectangle() {}

}  // namespace sorvane
