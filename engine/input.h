// The first touch of the frame, fed by the backend through an event queue so a press and a lift
// that arrive between two frames are both seen, one per frame.
#pragma once

#include <deque>
#include <utility>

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

  // The system's back (a phone's back gesture, the browser's back, Escape). The backend pushes
  // one per press; the game takes each and either acts on it or, where it has nothing to step
  // back to, asks to leave, which the backend does as its platform expects.
  void pushBack() { backs_ += 1; }
  bool backPending() const { return backs_ > 0; }
  bool takeBack() { return backs_ > 0 ? (backs_ -= 1, taken_ += 1, true) : false; }
  void leave() { leave_ = true; }
  // Backend side, after a frame: the backs the game took since the last call, and whether it
  // asked to leave.
  int takeBacksTaken() { return std::exchange(taken_, 0); }
  bool takeLeave() { return std::exchange(leave_, false); }
  bool leaveAsked() const { return leave_; }

 private:
  int backs_ = 0, taken_ = 0;
  bool leave_ = false;
  std::deque<TouchEvent> queue_;
  Touch touch_;
  bool has_touch_ = false;
  bool down_ = false;
};

}  // namespace sorvane
