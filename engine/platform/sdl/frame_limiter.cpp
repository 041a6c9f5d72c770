#include "engine/platform/sdl/frame_limiter.h"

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
  std::this_thread::sleep_until(next_);
}

}  // namespace sorvane
