#include "scenes/intro_code.h"

#include "game/main_process_code.h"

namespace sorvane {

IntroCode::IntroCode() : SceneController(MainProcessCode::STATE_INTRO, "prefabIntroBase") {}

void IntroCode::describe(ClassBuilder<IntroCode>& c) {
  describeScene(c, "objectIntroBase");
}

void IntroCode::init() {
  enterScene();
}

}  // namespace sorvane
