// Touch input: press highlight, release codes, cells, slot states and the readers, on a small
// world of colliders in front of a camera.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

using IC = InputCode;

// Gives a box collider its width and height as a two-element array under "size".
Value sizeSetting(float w, float h) {
  Value s = Value::object();
  s.set("size", Value(Value::Array{Value(w), Value(h)}));
  return s;
}

struct Board {
  // Sets up only the camera, under a System root. The input component is added separately, so a
  // test can decide what exists before it.
  Board() {
    system = tw->createObject("System");
    camera = static_cast<Camera*>(
        tw->addComponent(*tw->createObject("Main Camera", system), "Camera", Value::object()));
  }
  void addInput() {
    input = static_cast<InputCode*>(
        tw->addComponent(*tw->createObject("InputCode", system), "InputCode", Value::object()));
    // The controller only for its readers: without its main loop nothing clears the slots.
    main = static_cast<MainProcessCode*>(tw->addComponent(
        *tw->createObject("MainProcessCode", system), "MainProcessCode", Value::object()));
    // Disabled, it can still be called directly, so tests read the slots through it at a moment
    // they choose.
    main->enabled = false;
  }
  // A button: a collider with the "on" (pressed) and "off" (normal) children.
  GameObject* button(const std::string& name, Vec2 at, bool highlight = true) {
    // The new button is in its normal state: "on" is hidden and "off" shown. The box of 1 by 0.6
    // units is small enough that the buttons laid out below never overlap.
    GameObject* b = tw->createObject(name);
    b->setLocalPosition({at.x, at.y, 0});
    tw->addComponent(*b, "BoxCollider2D", sizeSetting(1.0f, 0.6f));
    if (highlight) {
      tw->createObject("on", b)->setActive(false);
      tw->createObject("off", b);
    }
    return b;
  }
  Vec2 screen(Vec2 world_point) { return camera->worldToScreen(world_point, tw->screenSize()); }
  // Takes a world point, queues it in screen pixels as a backend would, and runs one frame. Input
  // hands out one phase per frame, so the slots hold this event's result when the call returns.
  void touch(TouchPhase phase, Vec2 world_point) {
    tw->input().push({phase, screen(world_point)});
    tw.frames(1);
  }
  bool on(const std::string& name) { return tw->find(name + "/on")->activeSelf(); }
  bool off(const std::string& name) { return tw->find(name + "/off")->activeSelf(); }
  int slot0() const { return input->input_status[0]; }

  test::TestWorld tw{test::shippedAssets()};
  GameObject* system = nullptr;
  Camera* camera = nullptr;
  InputCode* input = nullptr;
  MainProcessCode* main = nullptr;
};

// The buttons every gesture case can touch, and an empty spot.
struct Layout : Board {
  Layout() {
    addInput();
    button("INPUT_BUTTON_OK", {-1.5f, 2});
    button("INPUT_BUTTON_CLOSE", {1.5f, 2});
    button("INPUT_BUTTON_CELL_2", {-1.5f, -1});
    button("INPUT_BUTTON_CELL_5", {0, -1});
    button("INPUT_BUTTON_CELL_64", {1.5f, -1});
    button("INPUT_BUTTON_CELL_65", {0, -2.5f});
    // One frame with no touch, so that the components have run once before the first gesture.
    tw.frames(1);
  }
  Vec2 at(const std::string& name) {
    // Clear of every button: the highest ones are centred at y 2 and end at 2.3.
    if (name.empty()) return {0, 4.5f};
    return tw->find(name)->worldPosition().xy();
  }
};

TEST(InputCode, PressHighlightsUntilTheReleaseWritesTheCode) {
  Layout b;
  b.touch(TouchPhase::Began, b.at("INPUT_BUTTON_OK"));
  // A press leaves no button code; that is written only on release. Until then the pressed object
  // is remembered in hitObject2D.
  EXPECT_EQ(b.slot0(), IC::INPUT_NULL);
  EXPECT_TRUE(b.on("INPUT_BUTTON_OK"));
  EXPECT_FALSE(b.off("INPUT_BUTTON_OK"));
  EXPECT_EQ(b.input->hitObject2D, b.tw->find("INPUT_BUTTON_OK"));
  b.tw.frames(1);  // the finger rests
  EXPECT_EQ(b.slot0(), IC::INPUT_NULL);
  EXPECT_TRUE(b.on("INPUT_BUTTON_OK"));

  b.touch(TouchPhase::Ended, b.at("INPUT_BUTTON_OK"));
  EXPECT_EQ(b.slot0(), IC::INPUT_BUTTON_OK);
  EXPECT_FALSE(b.on("INPUT_BUTTON_OK"));
  EXPECT_TRUE(b.off("INPUT_BUTTON_OK"));
  // The release also forgets the pressed object, so the next gesture starts from nothing.
  EXPECT_EQ(b.input->hitObject2D, nullptr);
}

TEST(InputCode, GesturesAndTheCodesTheyLeave) {
  struct Step {
    TouchPhase phase;
    const char* over;  // "" is empty space
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
    // The raw code in the first slot, then what checkCellInput makes of it, with -1 for no cell.
    int slot;
    int cell;
  };
  const auto B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;
  // A button counts only if the finger stays on it from press to lift: sliding away spoils it,
  // even after coming back. Cells are looser, as the cell under the lift wins: pressing 2 and
  // lifting on 5 gives 40000000 + 5. Cell 65 still gets its code, 40000065, but the reader stops
  // at 64 and returns -1.
  const std::vector<Case> cases = {
      {"lift on the pressed button",
       {{B, "INPUT_BUTTON_OK"}, {E, "INPUT_BUTTON_OK"}},
       IC::INPUT_BUTTON_OK,
       -1},
      {"slide onto another button",
       {{B, "INPUT_BUTTON_OK"}, {M, "INPUT_BUTTON_CLOSE"}, {E, "INPUT_BUTTON_CLOSE"}},
       IC::INPUT_UP,
       -1},
      {"slide off and back",
       {{B, "INPUT_BUTTON_OK"}, {M, ""}, {M, "INPUT_BUTTON_OK"}, {E, "INPUT_BUTTON_OK"}},
       IC::INPUT_UP,
       -1},
      {"lift over empty space", {{B, "INPUT_BUTTON_OK"}, {E, ""}}, IC::INPUT_UP, -1},
      {"press empty space", {{B, ""}, {E, "INPUT_BUTTON_OK"}}, IC::INPUT_UP, -1},
      {"cell 2 to cell 5",
       {{B, "INPUT_BUTTON_CELL_2"}, {M, "INPUT_BUTTON_CELL_5"}, {E, "INPUT_BUTTON_CELL_5"}},
       40000005,
       5},
      {"lift on another cell",
       {{B, "INPUT_BUTTON_CELL_2"}, {E, "INPUT_BUTTON_CELL_5"}},
       40000005,
       5},
      {"cell 64", {{B, "INPUT_BUTTON_CELL_64"}, {E, "INPUT_BUTTON_CELL_64"}}, 40000064, 64},
      {"cell 65 is past the readers",
       {{B, "INPUT_BUTTON_CELL_65"}, {E, "INPUT_BUTTON_CELL_65"}},
       40000065,
       -1},
      {"cell pressed, lifted on a button",
       {{B, "INPUT_BUTTON_CELL_2"}, {E, "INPUT_BUTTON_OK"}},
       IC::INPUT_UP,
       -1},
  };
  for (const Case& c : cases) {
    // A new world per case, so no slot value or remembered press carries over.
    Layout b;
    for (const Step& s : c.steps) b.touch(s.phase, b.at(s.over));
    EXPECT_EQ(b.slot0(), c.slot) << c.label;
    EXPECT_EQ(b.main->checkCellInput(), c.cell) << c.label;
    EXPECT_EQ(b.input->hitObject2D, nullptr) << c.label;
  }
}

TEST(InputCode, TheHighlightStaysOverAnotherColliderAndGoesOverEmptySpace) {
  Layout b;
  b.touch(TouchPhase::Began, b.at("INPUT_BUTTON_OK"));
  b.touch(TouchPhase::Moved, b.at("INPUT_BUTTON_CLOSE"));
  EXPECT_EQ(b.slot0(), IC::INPUT_NULL);
  EXPECT_TRUE(b.on("INPUT_BUTTON_OK"));
  EXPECT_FALSE(b.on("INPUT_BUTTON_CLOSE"));
  b.touch(TouchPhase::Moved, b.at(""));
  // Leaving all colliders both reports the finger's movement in the slot and restores the button's
  // normal look. Over another collider the slot stayed empty and the highlight remained.
  EXPECT_EQ(b.slot0(), IC::INPUT_DOWNING);
  EXPECT_FALSE(b.on("INPUT_BUTTON_OK"));
  EXPECT_TRUE(b.off("INPUT_BUTTON_OK"));
}

TEST(InputCode, EmptySpaceGivesTheSlotStates) {
  Layout b;
  b.touch(TouchPhase::Began, b.at(""));
  EXPECT_EQ(b.slot0(), IC::INPUT_DOWN);
  // A finger that rests is Stationary, which resets the slot, so each state lasts a single frame
  // while the finger is down.
  b.tw.frames(1);
  EXPECT_EQ(b.slot0(), IC::INPUT_NULL);
  b.touch(TouchPhase::Moved, {0.3f, 4.4f});
  EXPECT_EQ(b.slot0(), IC::INPUT_DOWNING);
  b.tw.frames(1);
  EXPECT_EQ(b.slot0(), IC::INPUT_NULL);
  b.touch(TouchPhase::Ended, {0.3f, 4.4f});
  EXPECT_EQ(b.slot0(), IC::INPUT_UP);
  b.tw.frames(1);  // no touch: the slot keeps its value
  EXPECT_EQ(b.slot0(), IC::INPUT_UP);
}

TEST(InputCode, ACellWithoutANumberYieldsNoCodeAndLogsOnce) {
  Board b;
  b.addInput();
  // Nothing after the underscore, text that is no number, and a number too large for an int.
  for (const char* name :
       {"INPUT_BUTTON_CELL_", "INPUT_BUTTON_CELL_x7", "INPUT_BUTTON_CELL_99999999999"})
    b.button(name, {0, 0});
  for (const char* name :
       {"INPUT_BUTTON_CELL_", "INPUT_BUTTON_CELL_x7", "INPUT_BUTTON_CELL_99999999999"}) {
    // All three buttons lie on the same spot, so only the one being tested is active. System stays
    // on because the camera and the input component hang below it.
    for (GameObject* o : b.tw->roots()) o->setActive(o->name() == name || o->name() == "System");
    // The gesture is done twice, yet the message is expected once for each name.
    for (int i = 0; i < 2; ++i) {
      b.touch(TouchPhase::Began, {0, 0});
      b.touch(TouchPhase::Ended, {0, 0});
      EXPECT_EQ(b.slot0(), IC::INPUT_UP) << name;
    }
    EXPECT_EQ(b.tw->log().count(std::string("InputCode: cell \"") + name +
                                "\" has no number after its last \"_\"; no code"),
              1)
        << name;
  }
}

TEST(InputCode, ABackdropWithoutHighlightChildrenIsPressedSafely) {
  Board b;
  b.addInput();
  b.button("dim", {0, 0}, false);
  b.touch(TouchPhase::Began, {0, 0});
  // The backdrop is remembered like any pressed object, although there is no "on" or "off" child
  // to switch.
  EXPECT_EQ(b.input->hitObject2D, b.tw->find("dim"));
  b.touch(TouchPhase::Ended, {0, 0});
  EXPECT_EQ(b.slot0(), IC::INPUT_UP);
  EXPECT_EQ(b.input->hitObject2D, nullptr);
}

TEST(InputCode, APressedButtonDestroyedUnderTheFingerIsForgotten) {
  Board b;
  b.addInput();
  GameObject* ok = b.button("INPUT_BUTTON_OK", {0, 0});
  // Lifting over this twin must not count as a release on the pressed button: the press belongs to
  // the object, not to its name.
  b.button("INPUT_BUTTON_OK", {0, 3});  // same name, still there afterwards
  b.touch(TouchPhase::Began, {0, 0});
  b.tw->destroy(ok);
  b.tw.frames(1);
  EXPECT_EQ(b.input->hitObject2D, nullptr);
  b.touch(TouchPhase::Ended, {0, 3});
  EXPECT_EQ(b.slot0(), IC::INPUT_UP);
}

TEST(InputCode, ReadersConsumeButtonCodesButNotCells) {
  Board b;
  b.addInput();
  auto& slots = b.input->input_status;
  slots = {IC::INPUT_BUTTON_OK, IC::INPUT_BUTTON_OK};
  // The order matters: this reader leaves the slots alone, while checkInput clears both of them
  // when it finds the code. Swapped, this check would find nothing.
  EXPECT_TRUE(b.main->checkInputNotChangeNull(IC::INPUT_BUTTON_OK));
  EXPECT_TRUE(b.main->checkInput(IC::INPUT_BUTTON_OK));
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[1], 0);
  EXPECT_FALSE(b.main->checkInput(IC::INPUT_BUTTON_OK));
  EXPECT_FALSE(b.main->checkInputNotChangeNull(IC::INPUT_BUTTON_OK));

  struct Case {
    int slot0, slot1, cell;
  };
  // The second slot is preferred: 40000003 with 40000007 gives 7. The first is used if the second
  // holds no readable cell, so 40000065 falls back to 64. Cell 0 is valid, and 39999999 lies just
  // below the range, giving -1.
  for (Case c : {Case{40000003, 40000007, 7}, Case{40000003, 0, 3}, Case{0, 40000000, 0},
                 Case{40000064, 40000065, 64}, Case{39999999, IC::INPUT_UP, -1}}) {
    slots = {c.slot0, c.slot1};
    EXPECT_EQ(b.main->checkCellInput(), c.cell) << c.slot0 << "," << c.slot1;
    EXPECT_EQ(b.main->checkCellInput(), c.cell);  // nothing consumed
    EXPECT_EQ(slots[0], c.slot0);
  }
}

TEST(InputCode, SingleModeClearsADuplicateSecondSlot) {
  Board b;
  b.addInput();
  b.tw.frames(1);
  // Both slots are filled by hand and one frame then lets the input component tidy them. With the
  // starting mode the repeated code in the second slot goes; in double mode it stays.
  b.input->input_status = {IC::INPUT_BUTTON_OK, IC::INPUT_BUTTON_OK};
  b.tw.frames(1);
  EXPECT_EQ(b.input->input_status[1], 0);

  b.input->setMode(IC::MODE_DOUBLE);
  EXPECT_TRUE(b.tw->input().multiTouchEnabled);
  b.input->input_status = {IC::INPUT_BUTTON_OK, IC::INPUT_BUTTON_OK};
  b.tw.frames(1);
  EXPECT_EQ(b.input->input_status[1], IC::INPUT_BUTTON_OK);

  b.input->setMode(7);  // no touch setting for other values
  EXPECT_EQ(b.input->mode, 7);
  // Still on from the double mode set before, since the value 7 is stored without touching the
  // setting.
  EXPECT_TRUE(b.tw->input().multiTouchEnabled);
  b.input->setMode(IC::MODE_SINGLE);
  EXPECT_FALSE(b.tw->input().multiTouchEnabled);
}

TEST(InputCode, DistanceIsEuclidean) {
  Board b;
  b.addInput();
  // The differences are 3 and 4, so the distance is the root of 9 + 16, which is 5.
  EXPECT_FLOAT_EQ(b.input->checkInputDistance(1, 1, 4, 5), 5.0f);
  EXPECT_FLOAT_EQ(b.input->checkInputDistance(-2, 0, -2, 0), 0.0f);
}

// Reads the first slot in its own update, as a scene's per-frame hook would.
struct SlotProbe : Component {
  // Looks the input component up on each update and does not check the result, so one must exist
  // before the first frame runs.
  void update() override { seen = world().findComponent<InputCode>()->input_status[0]; }
  int seen = -1;
};

TEST(InputCode, RunsBeforeEveryOtherUpdateHook) {
  Board b;
  // Components are created by name, so the type has to be registered before it is added.
  b.tw.registry.add<SlotProbe>("SlotProbe");
  auto* probe = static_cast<SlotProbe*>(
      b.tw->addComponent(*b.tw->createObject("Probe"), "SlotProbe", Value::object()));
  b.addInput();  // created after the probe
  b.button("INPUT_BUTTON_OK", {0, 0});
  b.tw.frames(1);
  b.touch(TouchPhase::Began, {0, 0});
  b.touch(TouchPhase::Ended, {0, 0});
  EXPECT_EQ(probe->seen, IC::INPUT_BUTTON_OK);  // the release frame's code, not the last one's
}

}  // namespace
}  // namespace sorvane
