// The play screen: the patient's steps, the note with its treatments, judging.
// Scene controller of main state STATE_PLAY; its screen is built from "Prefabs/prefabPlayBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class PlayCode : public SceneController {
 public:
  PlayCode();
  static void describe(ClassBuilder<PlayCode>& c);

  void init() override;

  // Callbacks of the popups, routed by the main loop; button 0 confirms, 1 closes.
  void charaInfoFinish() {}                 // the character information popup's OK
  void charaStepFinish() {}                 // the step popup's CLOSE
  void hintCheckFinish(int /*button*/) {}   // the hint check popup
  void hintCheck2Finish(int /*button*/) {}  // the second hint check popup
  void hintFinish() {}                      // the hint popup's CLOSE
  void continueFinish(int /*button*/) {}    // the continue offer
};

}  // namespace sorvane
