/*
 * Reduces mouse and finger events to one touch that starts with Began and finishes with Ended or
 * Canceled. mouse_ and finger_ are never both set, and events from other pointers return nothing.
 * Each finger's down and up must be reported here, ignored ones too, or held_ goes wrong.
 */
#include "engine/platform/sdl/touch_tracker.h"

#include <algorithm>

namespace sorvane {

TouchTracker::Event TouchTracker::mouseDown(Vec2 p) {
  if (following()) return std::nullopt;
  mouse_ = true;
  last_ = p;
  return TouchEvent{TouchPhase::Began, p};
}

TouchTracker::Event TouchTracker::mouseMove(Vec2 p) {
  if (!mouse_) return std::nullopt;
  last_ = p;
  return TouchEvent{TouchPhase::Moved, p};
}

TouchTracker::Event TouchTracker::mouseUp(Vec2 p) {
  if (!mouse_) return std::nullopt;
  mouse_ = false;
  return TouchEvent{TouchPhase::Ended, p};
}

TouchTracker::Event TouchTracker::fingerDown(int64_t finger, Vec2 p, bool multi_touch) {
  held_ += 1;
  if (following()) return std::nullopt;
  if (!multi_touch && held_ > 1) return std::nullopt;
  finger_ = finger;
  last_ = p;
  return TouchEvent{TouchPhase::Began, p};
}

TouchTracker::Event TouchTracker::fingerMove(int64_t finger, Vec2 p, bool multi_touch) {
  if (finger_ && *finger_ == finger) {
    last_ = p;
    return TouchEvent{TouchPhase::Moved, p};
  }
  // The takeover waits for the held finger's next move and reports Began, since the earlier touch
  // has already finished.
  if (!following() && multi_touch && held_ > 0) {
    finger_ = finger;  // a finger still down takes over
    last_ = p;
    return TouchEvent{TouchPhase::Began, p};
  }
  return std::nullopt;
}

TouchTracker::Event TouchTracker::fingerUp(int64_t finger, Vec2 p) {
  held_ = std::max(0, held_ - 1);
  if (!finger_ || *finger_ != finger) return std::nullopt;
  finger_.reset();
  return TouchEvent{TouchPhase::Ended, p};
}

TouchTracker::Event TouchTracker::cancel() {
  if (!following()) return std::nullopt;
  // held_ is kept, because the fingers may still be down.
  mouse_ = false;
  finger_.reset();
  return TouchEvent{TouchPhase::Canceled, last_};
}

}  // namespace sorvane
