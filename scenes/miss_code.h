// The game-over screen after a fatal choice.
// Scene controller of main state STATE_MISS; its screen is built from "Prefabs/prefabMissBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class MissCode : public SceneController {
 public:
  MissCode();
  static void describe(ClassBuilder<MissCode>& c);

  void init() override;
};

}  // namespace sorvane
