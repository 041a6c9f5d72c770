// The clear screen after a patient's last step.
// Scene controller of main state STATE_SUCCESS; its screen is built from
// "Prefabs/prefabSuccessBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class SuccessCode : public SceneController {
 public:
  SuccessCode();
  static void describe(ClassBuilder<SuccessCode>& c);

  void init() override;
};

}  // namespace sorvane
