// The soak's knowing player: from the served master data it knows which treatment passes each
// step, and it follows the tutorial's fingers, so random runs also reach later steps and clears.
#pragma once

#include <string>

#include "soak/random_finger.h"

namespace sorvane {

RandomFinger::Guide makeGuide(const std::string& master_document);

}  // namespace sorvane
