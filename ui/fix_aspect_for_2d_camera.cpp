#include "ui/fix_aspect_for_2d_camera.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// The value itself: the shortest text that reads back as the same float ("5.633803", not a
// six-digit rounding of it).
std::string number(float v) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

void FixAspectFor2DCamera::describe(ClassBuilder<FixAspectFor2DCamera>& c) {
  c.field("camera_orthographic_size", &FixAspectFor2DCamera::camera_orthographic_size);
  c.field("camera_orthographic_size_width", &FixAspectFor2DCamera::camera_orthographic_size_width);
}

void FixAspectFor2DCamera::start() {
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) {
    world().log().warning("FixAspectFor2DCamera: no Camera on " + gameObject().path());
    return;
  }
  const Vec2 screen = world().screenSize();
  // A window with no area (minimised) has no aspect; the scene's view is kept rather than a
  // division by zero making it infinite.
  const float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : REFERENCE_ASPECT;
  if (aspect < REFERENCE_ASPECT)
    camera->orthographicSize = (1.0f / (aspect / REFERENCE_ASPECT)) * REFERENCE_ORTHOGRAPHIC_SIZE;
  camera_orthographic_size = camera->orthographicSize;
  world().log().info("### camera_orthographic_size..." + number(camera_orthographic_size));
  camera_orthographic_size_width = aspect * camera_orthographic_size;
  world().log().info("### camera_orthographic_size_width..." +
                     number(camera_orthographic_size_width));
}

}  // namespace sorvane
