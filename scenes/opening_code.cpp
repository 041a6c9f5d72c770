#include "scenes/opening_code.h"

#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

OpeningCode::OpeningCode() : SceneController(MainProcessCode::STATE_OPENING, "prefabOpeningBase") {}

void OpeningCode::describe(ClassBuilder<OpeningCode>& c) {
  describeScene(c, "objectOpeningBase");
  c.field("timer", &OpeningCode::timer);
}

// No music change and no sound: the opening runs over whatever plays.
void OpeningCode::init() {
  enterScene();
  timer = OPENING_TIME;
  setStatus();
}

void OpeningCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  timer -= world().time().deltaTime;
  if (!(timer > 0)) leave();
  // SKIP gives no click; a SKIP in the frame the time runs out leaves twice, as the timer does.
  if (m->checkInput(InputCode::INPUT_BUTTON_SKIP)) leave();
}

void OpeningCode::leave() {
  world().sendMessage("RERECode", "LoadRERE");
  main()->setChangeState(MainProcessCode::STATE_INTRO, 0);
}

}  // namespace sorvane
