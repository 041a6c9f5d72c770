// The first touch: one phase per frame from the backend's queue, so quick taps are never lost.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace sorvane {
namespace {

TEST(Input, PhasesFollowTheQueueOnePerFrame) {
  Input in;
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  // down, two moves and up arrive between two frames
  in.push({TouchPhase::Began, {1, 1}});
  in.push({TouchPhase::Moved, {2, 2}});
  in.push({TouchPhase::Moved, {3, 3}});
  in.push({TouchPhase::Ended, {4, 4}});
  struct Want {
    int count;
    TouchPhase phase;
    float x;
  } frames[] = {{1, TouchPhase::Began, 1},
                {1, TouchPhase::Moved, 3},
                {1, TouchPhase::Ended, 4},
                {0, TouchPhase::Stationary, 0}};
  for (const auto& w : frames) {
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), w.count);
    if (w.count) {
      EXPECT_EQ(in.getTouch(0).phase, w.phase);
      EXPECT_EQ(in.getTouch(0).position.x, w.x);
    }
  }
}

TEST(Input, AHeldFingerIsStationaryAndStrayEventsAreIgnored) {
  Input in;
  in.push({TouchPhase::Moved, {5, 5}});  // hover without a press
  in.push({TouchPhase::Ended, {5, 5}});  // lift without a press
  in.beginFrame();
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  in.push({TouchPhase::Began, {1, 1}});
  in.beginFrame();
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  in.push({TouchPhase::Canceled, {1, 1}});
  in.beginFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
}  // namespace sorvane
