#include "scenes/miss_code.h"

#include "game/main_process_code.h"

namespace sorvane {

MissCode::MissCode() : SceneController(MainProcessCode::STATE_MISS, "prefabMissBase") {}

void MissCode::describe(ClassBuilder<MissCode>& c) {
  describeScene(c, "objectMissBase");
}

void MissCode::init() {
  enterScene();
}

}  // namespace sorvane
