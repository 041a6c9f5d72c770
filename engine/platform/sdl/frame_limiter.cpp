#include "engine/platform/sdl/frame_limiter.h"

#include <algorithm>
#include <thread>

namespace sorvane {

void FrameLimiter::wait(int fps) {
  using namespace std::chrono;
  if (fps <= 0) fps = 60;
  const auto period = duration_cast<Clock::duration>(nanoseconds(1'000'000'000LL / fps));
  const auto now = Clock::now();
  if (fps != fps_ || next_ == Clock::time_point{}) {
    fps_ = fps;
    next_ = now;  // first frame or a new rate: the schedule starts here
  }
  next_ += period;
  if (now >= next_) {
    next_ = now;  // ran late: go on at once, and let the schedule restart from here
    return;
  }
  const auto wake = next_ - margin_;
  if (Clock::now() < wake) {
    std::this_thread::sleep_until(wake);
    // Keep the margin a little above how late sleeps have been waking, within 0.1..2 ms.
    const auto late = duration_cast<nanoseconds>(Clock::now() - wake);
    const auto target = std::clamp<nanoseconds>(late * 2, microseconds(100), milliseconds(2));
    margin_ = (margin_ * 7 + target) / 8;
  }
  while (Clock::now() < next_) std::this_thread::yield();
}

}  // namespace sorvane
