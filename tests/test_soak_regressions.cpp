// Faults the random-tap soak found, each pinned down where it happened.
#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "play_fixture.h"

namespace sorvane {
namespace {

using IC = InputCode;
using test::PlayGame;

// A quick OK on the step-success popup's second page hid the popup while its page clips were
// still sliding; frozen with it, they ran on when the next step's popup opened and put the second
// page (OK) over the first (NEXT): the popup then took neither button, and play was stuck.
TEST(SoakRegressions, AStepPopupClosedMidSlideOpensNextTimeOnItsFirstPage) {
  PlayGame g;
  const std::string top = "popupStepSuccess/anim/base/anim_success_top";
  const std::string next = "popupStepSuccess/anim/base/anim_success_next";
  g.main->data_step_finish[0] = 1;
  g.enter(0, 1);
  g.openNote();
  g.cell(0);  // passes step 1
  ASSERT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 22));
  g.press(IC::INPUT_BUTTON_NEXT);
  g.tw.frames(3);  // a tenth of the way into the 0.3 s slide
  g.press(IC::INPUT_BUTTON_OK);
  ASSERT_FALSE(g.play->popupStepSuccess);
  ASSERT_TRUE(g.until([&] { return g.main->current_step == 2; }, 1));

  g.openNote();
  g.cell(1);  // passes step 2
  ASSERT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 22));
  g.seconds(0.5);
  EXPECT_EQ(g.play->page, 0);
  EXPECT_FLOAT_EQ(g.object(top)->worldPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(g.object(next)->worldPosition().x, -6.0f);
  g.press(IC::INPUT_BUTTON_NEXT);
  g.seconds(0.5);
  EXPECT_FLOAT_EQ(g.object(next)->worldPosition().x, 0.0f);
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_TRUE(g.until([&] { return g.main->current_step == 3; }, 1));
}

}  // namespace
}  // namespace sorvane
