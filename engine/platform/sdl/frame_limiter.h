// Paces the window's frames at a target rate without vertical sync, by sleeping until each frame
// is due. It never spins: a frame that waits costs no processor time, which is what keeps an idle
// window near zero; the system's timers wake within a fraction of a millisecond, far inside a
// frame.
#pragma once

#include <chrono>

namespace sorvane {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // Waits until the next frame is due at fps frames per second (<= 0 means 60). After a frame
  // that ran late it returns at once and the schedule restarts from then, so later frames are
  // not hurried to catch up.
  void wait(int fps);

 private:
  Clock::time_point next_{};
  int fps_ = 0;
};

}  // namespace sorvane
