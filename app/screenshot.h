// Writes the current frame as a PNG; "" on success, else the reason (no renderer in this build).
#pragma once

#include <string>

namespace sorvane {
class World;
std::string saveScreenshot(World& world, const std::string& dir, const std::string& name);
// Writes the current frame's layout report (engine/platform/sdl/layout_report.h) as NAME.json.
std::string saveLayout(World& world, const std::string& dir, const std::string& name);
}  // namespace sorvane
