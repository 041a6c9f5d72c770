#include "scenes/stage_code.h"

#include "game/main_process_code.h"

namespace sorvane {

StageCode::StageCode() : SceneController(MainProcessCode::STATE_STAGE, "prefabStageBase") {}

void StageCode::describe(ClassBuilder<StageCode>& c) {
  describeScene(c, "objectStageBase");
  c.method("csFinish", &StageCode::csFinish);
  c.method("charaOpenFinish", &StageCode::charaOpenFinish);
}

void StageCode::init() {
  enterScene();
}

}  // namespace sorvane
