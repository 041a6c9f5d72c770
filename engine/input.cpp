#include "engine/input.h"

namespace sorvane {

void Input::beginFrame() {
  // A lift or cancel last frame ends the touch.
  if (has_touch_ && (touch_.phase == TouchPhase::Ended || touch_.phase == TouchPhase::Canceled)) {
    has_touch_ = false;
  }
  if (queue_.empty()) {
    if (down_) touch_.phase = TouchPhase::Stationary;
    return;
  }
  TouchEvent e = queue_.front();
  queue_.pop_front();
  // Moves collapse into the latest one, but never past a press or a lift.
  if (e.phase == TouchPhase::Moved) {
    while (!queue_.empty() && queue_.front().phase == TouchPhase::Moved) {
      e = queue_.front();
      queue_.pop_front();
    }
  }
  switch (e.phase) {
    case TouchPhase::Began:
      down_ = true;
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!down_) return;  // a hover without a press is no touch
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!down_) return;
      down_ = false;
      break;
  }
  has_touch_ = true;
  touch_ = {e.phase, e.position};
}

}  // namespace sorvane
