#include "play/play_code.h"

#include "game/main_process_code.h"

namespace sorvane {

PlayCode::PlayCode() : SceneController(MainProcessCode::STATE_PLAY, "prefabPlayBase") {}

void PlayCode::describe(ClassBuilder<PlayCode>& c) {
  describeScene(c, "objectPlayBase");
  c.method("charaInfoFinish", &PlayCode::charaInfoFinish);
  c.method("charaStepFinish", &PlayCode::charaStepFinish);
  c.method("hintCheckFinish", &PlayCode::hintCheckFinish);
  c.method("hintCheck2Finish", &PlayCode::hintCheck2Finish);
  c.method("hintFinish", &PlayCode::hintFinish);
  c.method("continueFinish", &PlayCode::continueFinish);
}

void PlayCode::init() {
  enterScene();
}

}  // namespace sorvane
