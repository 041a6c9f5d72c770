// Paces the window's frames at a target rate without vertical sync: sleeps most of the wait and
// spins the last fraction of a millisecond, learning how late the system's sleep wakes up.
#pragma once

#include <chrono>

namespace sorvane {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // Waits until the next frame is due at fps frames per second (<= 0 means 60). A frame that ran
  // late restarts the schedule from now rather than hurrying later frames to catch up.
  void wait(int fps);
  std::chrono::nanoseconds spinMargin() const { return margin_; }

 private:
  Clock::time_point next_{};
  int fps_ = 0;
  std::chrono::nanoseconds margin_{std::chrono::microseconds(500)};
};

}  // namespace sorvane
