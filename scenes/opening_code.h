// The opening screen shown once after loading, before the title.
// Scene controller of main state STATE_OPENING; its screen is built from
// "Prefabs/prefabOpeningBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class OpeningCode : public SceneController {
 public:
  OpeningCode();
  static void describe(ClassBuilder<OpeningCode>& c);

  void init() override;
};

}  // namespace sorvane
