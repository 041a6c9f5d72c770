// The pre-play screen: introduces the chosen patient through the character information popup and
// starts play once it is confirmed; a finished patient starts over from the first step.
// Scene controller of main state STATE_START; its screen is built from "Prefabs/prefabStartBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class StartCode : public SceneController {
 public:
  static constexpr float POPUP_DELAY = 0.3f;  // seconds from entry to the information popup
  static constexpr float LEAVE_DELAY = 0.3f;  // seconds from its OK to the scene change
  static constexpr int PORTRAITS = 5;         // "anim/base/patient/portrait/s0" ...
  static constexpr const char* PATIENT = "anim/base/patient";

  StartCode();
  static void describe(ClassBuilder<StartCode>& c);

  void init() override;
  void setStatus() override;                       // the chosen patient's name plate and portrait
  std::vector<std::string> switchedOn() override;  // the patient's portrait

  // Callbacks of the popups, routed by the main loop.
  void charaInfoFinish();  // the character information popup's OK
  void invokeToCharaInfoPopup();
  void invokeToPlay();
};

}  // namespace sorvane
