#include "ui/fix_aspect_for_3d_camera.h"

#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

void FixAspectFor3DCamera::describe(ClassBuilder<FixAspectFor3DCamera>& c) {
  c.field("x_aspect", &FixAspectFor3DCamera::x_aspect);
  c.field("y_aspect", &FixAspectFor3DCamera::y_aspect);
}

void FixAspectFor3DCamera::configure(const Value& s) {
  readInto(s, "x_aspect", x_aspect);
  readInto(s, "y_aspect", y_aspect);
}

void FixAspectFor3DCamera::awake() {
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) {
    world().log().warning("FixAspectFor3DCamera: no Camera on " + gameObject().path());
    return;
  }
  camera->rect = calcAspect(x_aspect, y_aspect);
}

Viewport FixAspectFor3DCamera::calcAspect(float width, float height) const {
  const Vec2 screen = world().screenSize();
  const float target = height != 0 ? width / height : 0;
  const float shown = screen.y > 0 ? screen.x / screen.y : 0;
  // A zero or negative side (a bad setting, a minimised window) has no aspect to fit: the full
  // screen, rather than a viewport of NaNs that draws nothing.
  if (!(target > 0) || !(shown > 0) || !std::isfinite(target)) return {};
  const float r = shown / target;
  // The viewport is centred, so y is the same whether it counts from the top or the bottom.
  if (r < 1) return {0, (1 - r) * 0.5f, 1, r};
  const float w = 1 / r;
  return {(1 - w) * 0.5f, 0, w, 1};
}

}  // namespace sorvane
