// Letterboxes or pillarboxes the camera on this object to a fixed target aspect (portrait 9:16 by
// default), once, when the camera is created.
#pragma once

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class FixAspectFor3DCamera : public Component {
 public:
  static void describe(ClassBuilder<FixAspectFor3DCamera>& c);

  void configure(const Value& s) override;  // "x_aspect", "y_aspect"
  void awake() override;                    // sets the camera's viewport

  // The largest centred viewport of aspect width:height on the current screen: bars above and
  // below on a narrower screen, left and right on a wider one, the full screen on a match.
  Viewport calcAspect(float width, float height) const;

  float x_aspect = 9;   // target width units
  float y_aspect = 16;  // target height units
};

}  // namespace sorvane
