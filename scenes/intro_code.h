// The title screen: start, sound switch, review and privacy links.
// Scene controller of main state STATE_INTRO; its screen is built from "Prefabs/prefabIntroBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class IntroCode : public SceneController {
 public:
  IntroCode();
  static void describe(ClassBuilder<IntroCode>& c);

  void init() override;
};

}  // namespace sorvane
