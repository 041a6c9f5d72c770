// The opening: the clinic's premise told in a few cards for 30 seconds or until SKIP, then the
// title. Scene controller of main state STATE_OPENING; its screen is built from
// "Prefabs/prefabOpeningBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class OpeningCode : public SceneController {
 public:
  static constexpr float OPENING_TIME = 30.0f;  // seconds before the title follows by itself

  OpeningCode();
  static void describe(ClassBuilder<OpeningCode>& c);

  void init() override;
  void process() override;

  float timer = 0;  // seconds left of the opening

 private:
  void leave();  // the cross-promotion ad loads while the title fades in
};

}  // namespace sorvane
