// Builds without the SDL backend: the window and screenshots say so and point to --headless.
#ifndef SORVANE_HAVE_SDL
#include <iostream>

#include "app/app.h"
#include "app/screenshot.h"

namespace sorvane {

int runWindow(const AppOptions&, WorldOptions) {
  std::cerr << "sorvane: this build has no window backend (SDL2 was not found); "
               "run `sorvane --headless --script FILE` instead\n";
  return 1;
}

std::string saveScreenshot(World&, const std::string&, const std::string&) {
  return "unavailable in this build (no renderer)";
}

}  // namespace sorvane
#endif
