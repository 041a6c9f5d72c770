/*
 * Empties the SDL queue in one call and sends what each event means to the world's input, its
 * pause state or the caller's hooks. Pointer positions pass through fromPoint() or fromFinger()
 * into the touch tracker, and what it returns goes to the input. Both conversions use the output
 * size and area stored by the last measure(), so that has to run before the first pointer event is
 * pumped.
 */
#include "engine/platform/sdl/event_pump.h"

#include "engine/input.h"
#include "engine/world.h"

namespace sorvane {

void EventPump::measure() {
  SDL_GetRendererOutputSize(renderer_, &out_w_, &out_h_);
  area_ = fitGameArea(out_w_, out_h_);
}

// Window points (the mouse) to pixels of the game area: a high-DPI window or canvas has more
// pixels than points.
Vec2 EventPump::fromPoint(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // With a 540-point window on a 1080-pixel output sx is 2, so x = 100 becomes 200 less the area's
  // left edge. A zero window size gives a scale of 1 instead of a division by zero.
  const float sx = ww > 0 ? static_cast<float>(out_w_) / ww : 1,
              sy = wh > 0 ? static_cast<float>(out_h_) / wh : 1;
  return {x * sx - area_.x, y * sy - area_.y};
}

// SDL reports fingers as fractions of the window, so 0.5 on a 1080-pixel output is 540 before the
// area's offset comes off. Nothing is clamped: a finger on the left bar gets a negative x.
Vec2 EventPump::fromFinger(float nx, float ny) const {
  return {nx * out_w_ - area_.x, ny * out_h_ - area_.y};
}

bool EventPump::pump(World& world, const Hooks& hooks) {
  SDL_Event e;
  Input& in = world.input();
  auto push = [&in](const TouchTracker::Event& ev) {
    if (ev) in.push(*ev);
  };
  // A hook may be left unset, and calling an empty std::function would throw.
  auto run = [](const std::function<void()>& hook) {
    if (hook) hook();
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            // Measured before the hook runs, so the hook already reads the new area.
            measure();
            run(hooks.resized);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            run(hooks.exposed);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            push(touch_.cancel());  // a press the window no longer sees cannot end as a tap
            if (hooks.focus_pauses) world.pause(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (hooks.focus_pauses) world.pause(false);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (hooks.focus_pauses) world.pause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (hooks.focus_pauses) world.pause(false);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        run(hooks.reset);
        break;
      // Repeats are skipped, so a held key counts as one back.
      case SDL_KEYDOWN:
        // Escape, and Android's back (AC_BACK), are the system's back.
        if (hooks.keys_are_back && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          in.pushBack();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse, marked SDL_TOUCH_MOUSEID; without this test one
        // touch would reach the tracker twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(touch_.mouseDown(fromPoint(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          push(touch_.mouseMove(fromPoint(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(touch_.mouseUp(fromPoint(e.button.x, e.button.y)));
        break;
      case SDL_FINGERDOWN:
        push(touch_.fingerDown(e.tfinger.fingerId, fromFinger(e.tfinger.x, e.tfinger.y),
                               in.multiTouchEnabled));
        break;
      case SDL_FINGERMOTION:
        push(touch_.fingerMove(e.tfinger.fingerId, fromFinger(e.tfinger.x, e.tfinger.y),
                               in.multiTouchEnabled));
        break;
      case SDL_FINGERUP:
        push(touch_.fingerUp(e.tfinger.fingerId, fromFinger(e.tfinger.x, e.tfinger.y)));
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace sorvane
