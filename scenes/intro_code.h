// The title screen: its top panel with START, the sound switch, the review and privacy links and
// the quiz; it counts visits towards the review request. Scene controller of main state
// STATE_INTRO; its screen is built from "Prefabs/prefabIntroBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class IntroCode : public SceneController {
 public:
  static constexpr const char* PATH_TOP = "anim/base/top/anim";  // clips "top_in", "top_out"
  static constexpr const char* PATH_SOUND_ON = "anim/base/top/anim/base/INPUT_BUTTON_SOUND_ON";
  static constexpr const char* PATH_SOUND_OFF = "anim/base/top/anim/base/INPUT_BUTTON_SOUND_OFF";
  static constexpr float TOP_IN_DELAY = 1.0f;  // seconds from entry to the top panel
  static constexpr float LEAVE_DELAY = 0.3f;   // seconds from START to character select

  IntroCode();
  static void describe(ClassBuilder<IntroCode>& c);

  void init() override;
  void setStatus() override;  // the sound switch that matches data_volume
  void process() override;

  // Delayed calls.
  void invokeTopIn();    // counts the visit, may ask for a review, brings the top panel in
  void invokeToStage();  // character select, without the fade
};

}  // namespace sorvane
