// The window backend's pieces that need no display: which URLs reach the desktop's opener, how
// mouse and finger events become the one touch the engine follows, with multi-touch off or on,
// and the event pump the desktop window and the browser canvas share (on SDL's dummy display).
#include <gtest/gtest.h>

#ifdef SORVANE_HAVE_SDL
#include <SDL.h>

#include "engine/platform/sdl/desktop_services.h"
#include "engine/platform/sdl/event_pump.h"
#include "engine/platform/sdl/touch_tracker.h"
#include "support/test_world.h"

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

// A window wider than 9:16 has bars left and right: window points become pixels of the game area
// in them; losing focus cancels a press; Escape and AC_BACK are back; a close ends the pump.
TEST(EventPump, PointsBecomeGameAreaPixelsFocusCancelsBackKeysAndCloseEnds) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("pump", 0, 0, 600, 960, 0);
  ASSERT_TRUE(window) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_TRUE(renderer) << SDL_GetError();
  EventPump pump(window, renderer);
  pump.measure();
  EXPECT_EQ(pump.area().x, 30);
  EXPECT_EQ(pump.area().w, 540);
  test::TestWorld tw;
  auto push = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  push(SDL_MOUSEBUTTONDOWN, 300, 480);
  push(SDL_MOUSEMOTION, 330, 500);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  int resized = 0;
  EventPump::Hooks hooks;
  hooks.resized = [&resized] { ++resized; };
  EXPECT_TRUE(pump.pump(*tw, hooks));
  const struct {
    TouchPhase phase;
    Vec2 at;
  } want[] = {{TouchPhase::Began, {270, 480}},
              {TouchPhase::Moved, {300, 500}},
              {TouchPhase::Canceled, {300, 500}}};
  for (const auto& w : want) {
    tw->input().beginFrame();
    ASSERT_EQ(tw->input().touchCount(), 1);
    EXPECT_EQ(tw->input().getTouch(0).phase, w.phase);
    EXPECT_EQ(tw->input().getTouch(0).position, w.at);
  }
  // Escape and Android's back are the system's back, unless the page's history carries it; a
  // held key's repeats are not more backs.
  for (const bool keys_are_back : {true, false}) {
    hooks.keys_are_back = keys_are_back;
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_SPACE}) {
      for (const Uint8 repeat : {0, 1}) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = key;
        k.key.repeat = repeat;
        SDL_PushEvent(&k);
      }
    }
    EXPECT_TRUE(pump.pump(*tw, hooks));
    int backs = 0;
    while (tw->input().takeBack()) ++backs;
    EXPECT_EQ(backs, keys_are_back ? 2 : 0);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(pump.pump(*tw, hooks));
  EXPECT_EQ(resized, 0);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace sorvane
#endif
