// Frame time and clocks of one world. The game clock and frame time are scaled by timeScale;
// realtime is not. Frame rate and vertical sync are kept for the backend to honour.
#pragma once

#include <cstdint>

namespace sorvane {

struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0;          // seconds of this frame, scaled
  float unscaledDeltaTime = 0;  // seconds of this frame, unscaled
  double time = 0;              // game clock, scaled
  double realtimeSinceStartup = 0;
  uint64_t frameCount = 0;
  int targetFrameRate = 60;
  int vSyncCount = 0;
};

}  // namespace sorvane
