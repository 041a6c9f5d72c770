// Turns the desktop's mouse and finger events into the one touch the engine follows. Only one
// pointer is followed at a time. With multi-touch off, a finger that goes down while another is
// held is ignored until every finger is up; with it on, a finger still down takes over when the
// followed one lifts. Positions are already in game-area pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input.h"

namespace sorvane {

class TouchTracker {
 public:
  using Event = std::optional<TouchEvent>;  // what to push to the world's input, if anything

  Event mouseDown(Vec2 p);
  Event mouseMove(Vec2 p);
  Event mouseUp(Vec2 p);
  Event fingerDown(int64_t finger, Vec2 p, bool multi_touch);
  Event fingerMove(int64_t finger, Vec2 p, bool multi_touch);
  Event fingerUp(int64_t finger, Vec2 p);
  Event cancel();  // the window lost the pointer (focus lost mid-press)

  bool following() const { return mouse_ || finger_.has_value(); }

 private:
  bool mouse_ = false;
  std::optional<int64_t> finger_;
  int held_ = 0;  // fingers down, followed or not
  Vec2 last_;
};

}  // namespace sorvane
