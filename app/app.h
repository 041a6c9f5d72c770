// Start-up shared by the headless runner and the window: where assets and data live, the build
// settings with the command line over them, and the world options built from both.
#pragma once

#include <string>

#include "app/options.h"
#include "engine/registry.h"
#include "engine/script.h"
#include "engine/world.h"

namespace sorvane {

std::string programDir(const std::string& argv0);  // the folder the running program is in
std::string findAssetsDir(const AppOptions& o, const std::string& argv0);
std::string defaultDataDir();
// The game's icon as the package installs it beside the assets (share/icons/hicolor), else the
// source tree's; "" when neither is there.
std::string findWindowIcon(const std::string& assets_dir);
WorldOptions makeWorldOptions(const AppOptions& o, const std::string& assets_dir);

int runHeadless(const AppOptions& o, WorldOptions wo);
// The window loop (app/window_main.cpp; the page's in the browser build, app/no_window.cpp
// where SDL2 was not found).
int runWindow(const AppOptions& o, WorldOptions wo);

// The script named on the command line; false (with a message on stderr) when unreadable.
bool readScript(const std::string& path, std::string& out);
// Reads and parses the --script file (none: an empty script); false, with the line and the
// reason on stderr, when it cannot be read or parsed.
bool loadScript(const AppOptions& o, ScriptParse& out);
// The engine's and the game's component classes, as every loop needs them.
void registerAllComponents(ComponentRegistry& registry);

}  // namespace sorvane
