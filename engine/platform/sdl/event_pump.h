// The events of an SDL window (the desktop's or the browser's canvas) turned into the world's:
// mouse and fingers into the one touch it follows, in pixels of the game area letterboxed in the
// window's output; focus into pause and resume; size changes, lost pixels and lost textures into
// the window's hooks.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/platform/sdl/game_area.h"
#include "engine/platform/sdl/touch_tracker.h"

namespace sorvane {

class World;

class EventPump {
 public:
  struct Hooks {
    std::function<void()> resized;  // area() is new
    std::function<void()> exposed;  // the window system lost what was shown
    std::function<void()> reset;    // the renderer lost its textures
    bool focus_pauses = true;       // false: pausing follows the page's visibility instead
    bool keys_are_back = true;      // false: the page's history is the browser's back
  };

  EventPump(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

  // Reads the output's size again and fits the game area in it.
  void measure();
  GameArea area() const { return area_; }
  int outWidth() const { return out_w_; }
  int outHeight() const { return out_h_; }
  // Handles every event waiting; false when the window was asked to close.
  bool pump(World& world, const Hooks& hooks);
  // The press being followed ends as cancelled (the pointer went where the game cannot see it).
  TouchTracker::Event cancel() { return touch_.cancel(); }

 private:
  Vec2 fromPoint(int x, int y) const;
  Vec2 fromFinger(float nx, float ny) const;

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  GameArea area_;
  int out_w_ = 0, out_h_ = 0;
  TouchTracker touch_;
};

}  // namespace sorvane
