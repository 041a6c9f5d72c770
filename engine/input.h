// The first touch of the frame, fed by the backend through an event queue so a press and a lift
// that arrive between two frames are both seen, one per frame.
#pragma once

#include <deque>

#include "engine/math.h"

namespace sorvane {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  TouchPhase phase = TouchPhase::Stationary;
  Vec2 position;  // screen pixels, origin top left, y down
};

struct TouchEvent {
  TouchPhase phase;  // Began, Moved, Ended or Canceled
  Vec2 position;
};

class Input {
 public:
  void push(TouchEvent e) { queue_.push_back(e); }  // backend side
  void beginFrame();                                // takes this frame's touch from the queue

  int touchCount() const { return has_touch_ ? 1 : 0; }
  Touch getTouch(int index) const { return index == 0 ? touch_ : Touch{}; }
  bool fingerDown() const { return down_; }
  bool multiTouchEnabled = false;
  bool pending() const { return !queue_.empty(); }

 private:
  std::deque<TouchEvent> queue_;
  Touch touch_;
  bool has_touch_ = false;
  bool down_ = false;
};

}  // namespace sorvane
