// The browser backend: the page's canvas (sized by the page's CSS, its pixels by devicePixelRatio)
// with the 9:16 game letterboxed in it, touches and the mouse turned into the world's touch events,
// the page being hidden into pause and resume, and the frame loop driven by the browser's
// animation frames through emscripten_set_main_loop. The header holds no SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"

namespace sorvane {

class Platform;
class World;

struct WebFigures {
  double first_frame_ms = 0;  // page time (since navigation) when the first frame was shown
  long frames = 0;
  long drawn = 0;  // of those frames, the ones drawn (a still screen is left as it is)
  double work_median_ms = 0, work_p99_ms = 0;  // one frame's step and drawing
  double interval_median_ms = 0;               // between frames
};

class WebWindow {
 public:
  // Opens the canvas's renderer and the audio device; null, with the reason in why.
  static std::unique_ptr<WebWindow> open(std::string& why);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  Platform& platform();
  void attach(World& world);  // logs through this world; pushes its save after each frame

  // Starts the browser-driven loop and returns at once. Each frame: events, then before_step
  // (false ends the loop), World::step, drawing. When the loop ends (or the world asks to quit)
  // the world's quit hook runs and then ended, which may free everything, this window included.
  void start(World& world, std::function<bool()> before_step, std::function<void()> ended);

  // Every step 1/60 s of game time, as the headless runner's clock, run as fast as the page
  // allows: a script's results do not depend on the machine's speed.
  void useVirtualClock();

  WebFigures figures() const;
  void resetFigures();  // frame times from now on only (the first frame's time stays)
  // Game-area pixels to CSS pixels from the canvas's top left corner.
  Vec2 toCanvasCss(Vec2 game_px) const;

 private:
  struct Impl;
  explicit WebWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvane
