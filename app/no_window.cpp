// A build without SDL2 has the headless runner only: the window and its screenshots say so.
#include <iostream>

#include "app/app.h"
#include "app/screenshot.h"

namespace sorvane {

int runWindow(const AppOptions&, WorldOptions) {
  std::cerr << "sorvane: no window: this build has no window backend (SDL2 was not found); run "
               "`sorvane --headless --script FILE` instead\n";
  return 1;
}

std::string saveScreenshot(World&, const std::string&, const std::string&) {
  return "unavailable (no renderer: this build has no window backend)";
}

std::string saveLayout(World&, const std::string&, const std::string&) {
  return "unavailable (no renderer: this build has no window backend)";
}

}  // namespace sorvane
