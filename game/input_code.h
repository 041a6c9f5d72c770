// Turns the first touch into button codes: hit-tests it against the 2D colliders, shows the press
// highlight on the pressed object and writes the released object's code into input slot 0.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace sorvane {

class Camera;
class GameObject;

class InputCode : public Component {
 public:
  // Button codes; a collider object named exactly like the constant yields its value.
  static constexpr int INPUT_BUTTON_START = 10000000;
  static constexpr int INPUT_BUTTON_SOUND_ON = 10000010;
  static constexpr int INPUT_BUTTON_SOUND_OFF = 10000020;
  static constexpr int INPUT_BUTTON_VIB_ON = 10000030;
  static constexpr int INPUT_BUTTON_VIB_OFF = 10000040;
  static constexpr int INPUT_BUTTON_BACK = 10000050;
  static constexpr int INPUT_BUTTON_NEXT = 10000060;
  static constexpr int INPUT_BUTTON_RETRY = 10000075;  // not 10000070
  static constexpr int INPUT_BUTTON_STAGE = 10000080;
  static constexpr int INPUT_BUTTON_HOME = 10000100;
  static constexpr int INPUT_BUTTON_REVIEW = 10000110;
  static constexpr int INPUT_BUTTON_OK = 10000120;
  static constexpr int INPUT_BUTTON_CLOSE = 10000130;
  static constexpr int INPUT_BUTTON_SKIP = 10000140;
  static constexpr int INPUT_BUTTON_CONFIG = 10000150;
  static constexpr int INPUT_BUTTON_HINT = 10000160;
  static constexpr int INPUT_BUTTON_PP = 10000170;
  static constexpr int INPUT_BUTTON_REVIEW_YES = 10000180;
  static constexpr int INPUT_BUTTON_REVIEW_NO = 10000190;
  static constexpr int INPUT_BUTTON_QA_YES = 10000200;
  static constexpr int INPUT_BUTTON_QA_NO = 10000210;
  static constexpr int INPUT_BUTTON_QA_NEXT = 10000220;
  static constexpr int INPUT_BUTTON_QA_END = 10000230;
  static constexpr int INPUT_BUTTON_AD_CLOSE = 10000250;
  static constexpr int INPUT_BUTTON_SHARE = 10000260;
  static constexpr int INPUT_BUTTON_ANSWER = 10000270;
  static constexpr int INPUT_BUTTON_CULTE = 10000280;
  static constexpr int INPUT_BUTTON_NOTE = 10000290;
  static constexpr int INPUT_BUTTON_MONDAI = 10000300;
  static constexpr int INPUT_BUTTON_QA = 10000310;  // the title screen's quiz button

  // Cells: "INPUT_BUTTON_CELL_" followed by n yields 40000000 + n; readers accept n 0..64.
  static constexpr int INPUT_BUTTON_CELL_ = 40000000;
  static constexpr int INPUT_BUTTON_CELL_MAX = 64;
  static constexpr std::string_view CELL_PREFIX = "INPUT_BUTTON_CELL_";

  // Slot states held in slot 0 between button codes.
  static constexpr int INPUT_NULL = 0;
  static constexpr int INPUT_DOWN = 1000;     // finger went down on empty space
  static constexpr int INPUT_DOWNING = 2000;  // finger moving over empty space
  static constexpr int INPUT_UP = 3000;       // finger lifted without a button code

  static constexpr int MODE_SINGLE = 0;     // multi-touch off; the game uses only this
  static constexpr int MODE_DOUBLE = 1000;  // multi-touch on

  struct ButtonName {
    std::string_view name;
    int code;
  };
  // Every named code, in the order the release step compares them.
  static constexpr std::array<ButtonName, 30> BUTTONS = {{
      {"INPUT_BUTTON_START", INPUT_BUTTON_START},
      {"INPUT_BUTTON_SOUND_ON", INPUT_BUTTON_SOUND_ON},
      {"INPUT_BUTTON_SOUND_OFF", INPUT_BUTTON_SOUND_OFF},
      {"INPUT_BUTTON_VIB_ON", INPUT_BUTTON_VIB_ON},
      {"INPUT_BUTTON_VIB_OFF", INPUT_BUTTON_VIB_OFF},
      {"INPUT_BUTTON_BACK", INPUT_BUTTON_BACK},
      {"INPUT_BUTTON_NEXT", INPUT_BUTTON_NEXT},
      {"INPUT_BUTTON_RETRY", INPUT_BUTTON_RETRY},
      {"INPUT_BUTTON_STAGE", INPUT_BUTTON_STAGE},
      {"INPUT_BUTTON_HOME", INPUT_BUTTON_HOME},
      {"INPUT_BUTTON_REVIEW", INPUT_BUTTON_REVIEW},
      {"INPUT_BUTTON_OK", INPUT_BUTTON_OK},
      {"INPUT_BUTTON_CLOSE", INPUT_BUTTON_CLOSE},
      {"INPUT_BUTTON_SKIP", INPUT_BUTTON_SKIP},
      {"INPUT_BUTTON_CONFIG", INPUT_BUTTON_CONFIG},
      {"INPUT_BUTTON_HINT", INPUT_BUTTON_HINT},
      {"INPUT_BUTTON_PP", INPUT_BUTTON_PP},
      {"INPUT_BUTTON_REVIEW_YES", INPUT_BUTTON_REVIEW_YES},
      {"INPUT_BUTTON_REVIEW_NO", INPUT_BUTTON_REVIEW_NO},
      {"INPUT_BUTTON_QA_YES", INPUT_BUTTON_QA_YES},
      {"INPUT_BUTTON_QA_NO", INPUT_BUTTON_QA_NO},
      {"INPUT_BUTTON_QA_NEXT", INPUT_BUTTON_QA_NEXT},
      {"INPUT_BUTTON_QA_END", INPUT_BUTTON_QA_END},
      {"INPUT_BUTTON_AD_CLOSE", INPUT_BUTTON_AD_CLOSE},
      {"INPUT_BUTTON_SHARE", INPUT_BUTTON_SHARE},
      {"INPUT_BUTTON_ANSWER", INPUT_BUTTON_ANSWER},
      {"INPUT_BUTTON_CULTE", INPUT_BUTTON_CULTE},
      {"INPUT_BUTTON_NOTE", INPUT_BUTTON_NOTE},
      {"INPUT_BUTTON_MONDAI", INPUT_BUTTON_MONDAI},
      {"INPUT_BUTTON_QA", INPUT_BUTTON_QA},
  }};

  static void describe(ClassBuilder<InputCode>& c);

  void start() override;   // finds the camera, single-touch mode
  void update() override;  // the touch step

  void setMode(int mode_param);
  void clearInput();
  float checkInputDistance(float dx, float dy, float nx, float ny) const;
  void checkInputUp(int i);  // writes the released object's code into slot i
  // The system's back (game/back_key.cpp): the code of the topmost button on screen that closes
  // or steps back and that a tap at its centre would press; INPUT_NULL when there is none.
  int backButton() const;
  bool pressable(std::string_view name) const;  // a tap at such a collider's centre presses it

  // The two input slots; slot 0 takes the first touch, slot 1 is never written by it.
  std::array<int, 2> input_status{INPUT_NULL, INPUT_NULL};
  int mode = MODE_SINGLE;

  sorvane::Camera* Camera = nullptr;   // of "System/Main Camera"
  Vec2 tapPoint2D;                     // world point of this frame's touch
  Collider2D* collistion2D = nullptr;  // collider under tapPoint2D this frame; none: nullptr
  RaycastHit2D hit2D;                  // downward ray cast from tapPoint2D this frame
  GameObject* hitObject2D = nullptr;   // pressed and highlighted object; none: nullptr

 private:
  bool wouldPress(const Collider2D& col) const;
  void hitTest(Vec2 screen_point, bool cast);
  GameObject* rayObject() const;
  void pressHighlight(GameObject& object);
  void releaseHighlight();
  void forgetVanishedPress();
  void fingerDown(Vec2 p);
  void fingerMoved(Vec2 p);
  void fingerLifted(Vec2 p);

  // Paths captured with the pointers, so the dump never reads an object freed since.
  std::string collision_path_, hit_path_, hit_object_path_;
  std::set<std::string, std::less<>> bad_cell_names_;  // each malformed cell name logs once
};

}  // namespace sorvane
