// The desktop window backend: a resizable, high-DPI window with the 9:16 game letterboxed in it,
// mouse and touch turned into the world's touch events, focus into pause and resume, and the frame
// loop around World::step() paced at the world's target frame rate. The header holds no SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sorvane {

class Platform;
class World;

struct FrameTiming;

struct WindowOptions {
  int width = 540, height = 960;  // window size in screen points; shrunk to fit the display
  bool fullscreen = false;        // desktop full screen
  std::string title = "Sorvane";
  std::string icon_file;  // a PNG the desktop shows for the window; "" or unreadable: none
  bool paced = true;  // false: frames back to back, no frame-rate wait (virtual-clock recordings)
};

// The name desktops match the game's windows to its desktop entry by (X11's WM_CLASS, which the
// entry's StartupWMClass names, and Wayland's app id). For SDL video started after this call; a
// name the player set in SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS is kept.
void setDesktopAppId(const std::string& app_id);

class DesktopWindow {
 public:
  // Opens the window, its renderer and the audio device; null, with the reason in why, when no
  // window can be made (no display).
  static std::unique_ptr<DesktopWindow> open(const WindowOptions& options, std::string& why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  Platform& platform();
  void attach(World& world);  // the backend logs through this world from now on

  // Frames until the window closes (the world's quit hook runs), the world asks to quit, or
  // before_step, called ahead of every World::step(), returns false.
  void run(World& world, const std::function<bool()>& before_step);

  // Called after every frame with its timings.
  void setFrameObserver(std::function<void(const FrameTiming&)> observer);

  // The frame as the window shows it (the game area only) as dir/name.png; "" or the reason.
  std::string screenshot(World& world, const std::string& dir, const std::string& name);

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvane
