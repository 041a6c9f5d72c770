// The clear screen after a patient's last step: a result page, then a closing page, then back to
// character select. Scene controller of main state STATE_SUCCESS; its screen is built from
// "Prefabs/prefabSuccessBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class SuccessCode : public SceneController {
 public:
  static constexpr const char* PATH_TOP = "anim/base/anim_success_top";    // page 0
  static constexpr const char* PATH_NEXT = "anim/base/anim_success_next";  // page 1
  static constexpr int PORTRAITS = 5;  // "anim/base/anim_success_top/base/portrait/s0" ...

  SuccessCode();
  static void describe(ClassBuilder<SuccessCode>& c);

  void init() override;
  void setStatus() override;                       // the patient's name and picture
  std::vector<std::string> switchedOn() override;  // the patient's portrait
  void process() override;

  int page = 0;
};

}  // namespace sorvane
