// Widens an orthographic camera's view on screens narrower than the 640:1136 design, so the full
// design width stays visible, and keeps the resulting half-height and half-width for others.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class FixAspectFor2DCamera : public Component {
 public:
  static constexpr float REFERENCE_ASPECT = 0.5633803f;  // 640 / 1136
  static constexpr float REFERENCE_ORTHOGRAPHIC_SIZE = 5.0f;

  static void describe(ClassBuilder<FixAspectFor2DCamera>& c);

  void start() override;  // fits the camera on this object once

  float getCameraorthographicSize() const { return camera_orthographic_size; }
  float getCameraorthographicSizeWidth() const { return camera_orthographic_size_width; }

  float camera_orthographic_size = 5.0f;        // half-height after the fitting
  float camera_orthographic_size_width = 2.8f;  // screen aspect x the half-height
};

}  // namespace sorvane
