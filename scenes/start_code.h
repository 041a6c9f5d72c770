// The pre-play screen that introduces the chosen patient.
// Scene controller of main state STATE_START; its screen is built from "Prefabs/prefabStartBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class StartCode : public SceneController {
 public:
  StartCode();
  static void describe(ClassBuilder<StartCode>& c);

  void init() override;

  // Callbacks of the popups, routed by the main loop.
  void charaInfoFinish() {}  // the character information popup's OK
};

}  // namespace sorvane
