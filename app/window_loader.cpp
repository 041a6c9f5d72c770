// The window and the screenshots for the game process: the window module is loaded on first use,
// so headless runs start without SDL, its image, font and sound libraries.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "app/screenshot.h"
#include "app/window_backend.h"

namespace sorvane {

namespace {

#ifdef SORVANE_WINDOW_MODULE
// The module beside the program (a build tree), else in the installed library folder.
const WindowBackend* loadWindowBackend(std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  why.clear();
  for (const fs::path& p :
       {dir / SORVANE_WINDOW_MODULE,
        dir.parent_path() / SORVANE_WINDOW_MODULE_DIR / SORVANE_WINDOW_MODULE}) {
    if (!fs::exists(p, ec)) continue;
    // dlopen counts its loads: a module already loaded comes back at once.
    void* module = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* error = dlerror();
      why = error ? error : p.string() + ": cannot be loaded";
      return nullptr;
    }
    using Entry = const WindowBackend* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, SORVANE_WINDOW_ENTRY));
    if (!entry || !entry()) {
      why = p.string() + ": not a window module of this game";
      return nullptr;
    }
    return entry();
  }
  why = std::string(SORVANE_WINDOW_MODULE) + " is not installed beside the game";
  return nullptr;
}
#else
const WindowBackend* loadWindowBackend(std::string& why) {
  why = "this build has no window backend (SDL2 was not found)";
  return nullptr;
}
#endif

}  // namespace

int runWindow(const AppOptions& o, WorldOptions wo) {
  std::string why;
  const WindowBackend* backend = loadWindowBackend(why);
  if (!backend) {
    std::cerr << "sorvane: no window: " << why
              << "; run `sorvane --headless --script FILE` instead\n";
    return 1;
  }
  return backend->run_window(o, std::move(wo));
}

std::string saveScreenshot(World& world, const std::string& dir, const std::string& name) {
  std::string why;
  const WindowBackend* backend = loadWindowBackend(why);
  if (!backend) return "unavailable (no renderer: " + why + ")";
  return backend->save_screenshot(world, dir, name);
}

std::string saveLayout(World& world, const std::string& dir, const std::string& name) {
  std::string why;
  const WindowBackend* backend = loadWindowBackend(why);
  if (!backend) return "unavailable (no renderer: " + why + ")";
  return backend->save_layout(world, dir, name);
}

}  // namespace sorvane
