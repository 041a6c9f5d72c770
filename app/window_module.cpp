// The window module's entry: the table of what it offers the game process.
#include "app/window_backend.h"
#include "engine/platform/sdl/layout_report.h"
#include "engine/platform/sdl/offscreen.h"

extern "C" __attribute__((visibility("default"))) const sorvane::WindowBackend*
sorvane_window_backend() {
  static constexpr sorvane::WindowBackend kBackend{
      &sorvane::runDesktopWindow, &sorvane::saveOffscreenScreenshot, &sorvane::saveLayoutReport};
  return &kBackend;
}
