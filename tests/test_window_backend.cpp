// The window backend's pieces that need no display: which URLs reach the desktop's opener, and
// how mouse and finger events become the one touch the engine follows, with multi-touch off or on.
#include <gtest/gtest.h>

#ifdef SORVANE_HAVE_SDL
#include "engine/platform/sdl/desktop_services.h"
#include "engine/platform/sdl/touch_tracker.h"

namespace sorvane {
namespace {

TEST(DesktopServices, OnlyOpenableUrlsReachTheOpener) {
  std::string why;
  for (const char* url : {"file:///etc/passwd", "--help", "https://a:b@example.com/"}) {
    EXPECT_EQ(spawnUrlOpener(url, &why), -1) << url;
    EXPECT_FALSE(why.empty()) << url;
  }
}

using Phase = TouchPhase;
std::optional<Phase> phase(const TouchTracker::Event& e) {
  return e ? std::optional<Phase>(e->phase) : std::nullopt;
}

TEST(TouchTracker, MousePressesMovesAndLifts) {
  TouchTracker t;
  EXPECT_EQ(phase(t.mouseMove({1, 1})), std::nullopt);  // hovering is no touch
  EXPECT_EQ(phase(t.mouseDown({2, 3})), Phase::Began);
  auto moved = t.mouseMove({4, 5});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->phase, Phase::Moved);
  EXPECT_EQ(moved->position, (Vec2{4, 5}));
  EXPECT_EQ(phase(t.fingerDown(7, {9, 9}, true)), std::nullopt);  // the mouse is followed
  EXPECT_EQ(phase(t.mouseUp({4, 5})), Phase::Ended);
  EXPECT_EQ(phase(t.mouseUp({4, 5})), std::nullopt);
}

TEST(TouchTracker, SecondFingersFollowTheMultiTouchSwitch) {
  // finger 1 down, finger 2 down, finger 1 up, finger 2 moves, finger 2 up, finger 3 down
  struct Want {
    bool multi;
    std::optional<Phase> phases[6];
  } cases[] = {
      {false, {Phase::Began, std::nullopt, Phase::Ended, std::nullopt, std::nullopt, Phase::Began}},
      {true, {Phase::Began, std::nullopt, Phase::Ended, Phase::Began, Phase::Ended, Phase::Began}},
  };
  for (const auto& c : cases) {
    TouchTracker t;
    const std::optional<Phase> got[6] = {
        phase(t.fingerDown(1, {10, 10}, c.multi)),
        phase(t.fingerDown(2, {20, 20}, c.multi)),
        phase(t.fingerUp(1, {10, 10})),
        phase(t.fingerMove(2, {21, 21}, c.multi)),
        phase(t.fingerUp(2, {21, 21})),
        phase(t.fingerDown(3, {30, 30}, c.multi)),
    };
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(got[i], c.phases[i]) << "multi " << c.multi << " step " << i;
  }
}

TEST(TouchTracker, LosingThePointerCancelsAtTheLastPosition) {
  TouchTracker t;
  EXPECT_EQ(t.cancel(), std::nullopt);
  t.fingerDown(4, {5, 6}, false);
  t.fingerMove(4, {7, 8}, false);
  auto c = t.cancel();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, Phase::Canceled);
  EXPECT_EQ(c->position, (Vec2{7, 8}));
  EXPECT_EQ(phase(t.fingerUp(4, {7, 8})), std::nullopt);  // already ended
}

}  // namespace
}  // namespace sorvane
#endif
