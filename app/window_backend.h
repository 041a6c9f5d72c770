// The window backend as the game process loads it: the window loop and the offscreen screenshots.
// It lives in a module of its own, so that a run without a window never loads SDL and its
// libraries.
#pragma once

#include <string>

#include "app/options.h"
#include "engine/world.h"

namespace sorvane {

// What the module hands the process, in one table (the module's only exported symbol).
struct WindowBackend {
  int (*run_window)(const AppOptions& o, WorldOptions wo);
  std::string (*save_screenshot)(World& world, const std::string& dir, const std::string& name);
  std::string (*save_layout)(World& world, const std::string& dir, const std::string& name);
};

// The window loop itself, in the module (and linked directly where tests drive it).
int runDesktopWindow(const AppOptions& o, WorldOptions wo);

}  // namespace sorvane

// Name of the module's entry function, looked up with dlsym.
#define SORVANE_WINDOW_ENTRY "sorvane_window_backend"
