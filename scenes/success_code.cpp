#include "scenes/success_code.h"

#include "game/main_process_code.h"

namespace sorvane {

SuccessCode::SuccessCode() : SceneController(MainProcessCode::STATE_SUCCESS, "prefabSuccessBase") {}

void SuccessCode::describe(ClassBuilder<SuccessCode>& c) {
  describeScene(c, "objectSuccessBase");
}

void SuccessCode::init() {
  enterScene();
}

}  // namespace sorvane
