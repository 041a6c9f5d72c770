// Start-up shared by the headless runner and the window: where assets and data live, the build
// settings with the command line over them, and the world options built from both.
#pragma once

#include <string>

#include "app/options.h"
#include "engine/world.h"

namespace sorvane {

std::string findAssetsDir(const AppOptions& o, const std::string& argv0);
std::string defaultDataDir();
WorldOptions makeWorldOptions(const AppOptions& o, const std::string& assets_dir);

int runHeadless(const AppOptions& o, WorldOptions wo);
int runWindow(const AppOptions& o, WorldOptions wo);  // the window backend, when built

// The script named on the command line; false (with a message on stderr) when unreadable.
bool readScript(const std::string& path, std::string& out);

}  // namespace sorvane
