#include "scenes/opening_code.h"

#include "game/main_process_code.h"

namespace sorvane {

OpeningCode::OpeningCode() : SceneController(MainProcessCode::STATE_OPENING, "prefabOpeningBase") {}

void OpeningCode::describe(ClassBuilder<OpeningCode>& c) {
  describeScene(c, "objectOpeningBase");
}

void OpeningCode::init() {
  enterScene();
}

}  // namespace sorvane
