// Writes the current frame as a PNG; "" on success, else the reason (no renderer in this build).
#pragma once

#include <string>

namespace sorvane {
class World;
std::string saveScreenshot(World& world, const std::string& dir, const std::string& name);
}  // namespace sorvane
