// Paces the window's frames at a target rate without vertical sync: sleeps most of the wait and
// spins the last fraction of a millisecond, learning how late the system's sleep wakes up.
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
  std::chrono::nanoseconds spinMargin() const { return margin_; }

 private:
  Clock::time_point next_{};
  int fps_ = 0;
  std::chrono::nanoseconds margin_{std::chrono::microseconds(500)};
};

}  // namespace sorvane
