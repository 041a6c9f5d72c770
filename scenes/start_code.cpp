#include "scenes/start_code.h"

#include "game/main_process_code.h"

namespace sorvane {

StartCode::StartCode() : SceneController(MainProcessCode::STATE_START, "prefabStartBase") {}

void StartCode::describe(ClassBuilder<StartCode>& c) {
  describeScene(c, "objectStartBase");
  c.method("charaInfoFinish", &StartCode::charaInfoFinish);
}

void StartCode::init() {
  enterScene();
}

}  // namespace sorvane
