// The window loop: the same world and script runner as the headless loop, on real frames in a
// desktop window, with screenshots taken from the window's own pixels.
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/app.h"
#include "app/frame_times.h"
#include "app/register.h"
#include "app/screenshot.h"
#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/layout_report.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/registry.h"
#include "engine/script.h"

namespace sorvane {

namespace {

// Keeps SDL's video started from the check to the window's end, so it is started only once.
struct VideoHold {
  bool held = false;
  ~VideoHold() {
    if (held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// With no display SDL falls back to a driver that draws nowhere, and the game would run unseen
// until killed. Such a driver counts only when asked for by name (SDL_VIDEODRIVER); a console's
// own display is used that way too. Unset variables are checked first: probing Wayland without
// them prints a line of its own.
std::string noDisplay(VideoHold& video) {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER")) return "";
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return "DISPLAY and WAYLAND_DISPLAY are unset";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
  video.held = true;
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  if (driver == "offscreen" || driver == "dummy" || driver.empty())
    return "the display that DISPLAY or WAYLAND_DISPLAY names cannot be reached";
  return "";
}

}  // namespace

int runWindow(const AppOptions& o, WorldOptions wo) {
  setDesktopAppId("org.sorvane.Sorvane");  // the desktop entry's name, and its StartupWMClass
  VideoHold video;
  if (const std::string why = noDisplay(video); !why.empty()) {
    std::cerr << "sorvane: no display to open a window on (" << why
              << "); run `sorvane --headless --script FILE` to play without one\n";
    return 2;
  }
  ScriptParse parsed;
  if (!loadScript(o, parsed)) return 1;
  ComponentRegistry registry;
  registerAllComponents(registry);
  WindowOptions wopt;
  wopt.width = o.window_w;
  wopt.height = o.window_h;
  wopt.fullscreen = o.fullscreen;
  wopt.paced = !o.fixed_step;
  wopt.icon_file = findWindowIcon(wo.assets_dir);
  std::string why;
  std::unique_ptr<DesktopWindow> window = DesktopWindow::open(wopt, why);
  if (!window) {
    std::cerr << "sorvane: cannot open a window (" << why
              << "); `sorvane --headless` runs without one\n";
    return 1;
  }
  World world(registry, window->platform(), std::move(wo));
  window->attach(world);
  if (!world.loadScene(o.scene)) return 1;

  ScriptHooks hooks;
  hooks.print = [](const std::string& line) { std::cout << line << std::endl; };
  hooks.screenshot = [&](const std::string& name) {
    return window->screenshot(world, o.screenshot_dir, name);
  };
  hooks.layout = [&](const std::string& name) {
    return saveLayoutReport(world, o.screenshot_dir, name);
  };
  ScriptRunner runner(std::move(parsed.commands), world, hooks);
  FrameTimesLog frame_times(o.frame_times);
  if (!frame_times.ok())
    std::cerr << "sorvane: --frame-times: cannot write " << o.frame_times << "\n";
  if (!o.frame_times.empty())
    window->setFrameObserver([&frame_times](const FrameTiming& t) { frame_times.write(t); });
  const bool scripted = !o.script.empty();
  int exit_code = 0;
  window->run(world, [&] {
    if (!scripted) return true;
    switch (runner.advance()) {
      case ScriptRunner::Status::Failed:
        std::cerr << "script " << runner.error() << "\n";
        exit_code = 1;
        return false;
      case ScriptRunner::Status::Finished:
        return false;
      case ScriptRunner::Status::RunFrame:
        return true;
    }
    return true;
  });
  world.quit();
  return exit_code;
}

std::string saveScreenshot(World& world, const std::string& dir, const std::string& name) {
  return saveOffscreenScreenshot(world, dir, name);
}

std::string saveLayout(World& world, const std::string& dir, const std::string& name) {
  return saveLayoutReport(world, dir, name);
}

}  // namespace sorvane
