// One frame's timings as the frame loops measure them, for the frame-time log that benchmarks
// read (`sorvane --frame-times FILE`).
#pragma once

#include <cstdint>

namespace sorvane {

struct FrameTiming {
  int64_t end_ns = 0;     // steady clock at the end of the frame, nanoseconds
  double step_ms = 0;     // World::step
  double draw_ms = 0;     // collecting and drawing the frame (0 headless)
  double present_ms = 0;  // handing it to the display
  bool drawn = false;     // false: nothing changed, the shown frame stayed on screen
};

}  // namespace sorvane
