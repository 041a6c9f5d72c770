// The character select screen: pick a patient, or unlock one.
// Scene controller of main state STATE_STAGE; its screen is built from "Prefabs/prefabStageBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class StageCode : public SceneController {
 public:
  StageCode();
  static void describe(ClassBuilder<StageCode>& c);

  void init() override;

  // Callbacks of the popups, routed by the main loop; button 0 confirms, 1 closes.
  void csFinish() {}                       // the character select popup's OK
  void charaOpenFinish(int /*button*/) {}  // the unlock popup
};

}  // namespace sorvane
