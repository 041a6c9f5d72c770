#include "engine/platform/sdl/desktop_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform/download_hold.h"
#include "engine/platform/frame_timing.h"
#include "engine/platform/sdl/event_pump.h"
#include "engine/platform/sdl/frame_limiter.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace sorvane {

struct DesktopWindow::Impl {
  using Clock = std::chrono::steady_clock;
  ~Impl() {
    frame.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    platform.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  void updateArea() {
    events->measure();
    area = events->area();
    platform->setScreenSize({static_cast<float>(area.w), static_cast<float>(area.h)});
  }

  // False when the window was closed.
  bool pumpEvents(World& world) {
    EventPump::Hooks hooks;
    hooks.resized = [this] {
      updateArea();
      redraw = true;
    };
    hooks.exposed = [this] { redraw = true; };
    hooks.reset = [this] {
      // The textures are gone: start the caches again.
      frame = std::make_unique<FrameRenderer>(renderer);
      frame->keepFrame(true);
      redraw = true;
    };
    if (events->pump(world, hooks)) return true;
    world.quit();
    return false;
  }

  void draw(World& world) {
    frame->render(world, area, {platform->toastText(), platform->toastAlpha()});
  }

  // Draws and presents the frame unless it would show exactly what is on screen already: an idle
  // screen then costs the step and one walk over its draw list, not a full redraw each frame.
  bool drawIfChanged(World& world, double& draw_ms, double& present_ms) {
    const auto t0 = Clock::now();
    const uint64_t signature =
        frame->prepare(world, area, {platform->toastText(), platform->toastAlpha()});
    const bool changed = redraw || signature != shown;
    if (changed) frame->drawPrepared();
    const auto t1 = Clock::now();
    if (changed) {
      SDL_RenderPresent(renderer);
      shown = signature;
      redraw = false;
    }
    draw_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    present_ms = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    return changed;
  }

  // A window's first present costs several times any later one (the display takes in its pixels
  // for the first time; 8-10 ms under X): made before the first frame, in black, while the first
  // screen's pictures decode, rather than at the end of that frame.
  void showBlank(World& world) {
    frame->expectNamed(world);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }

  void setVsync(bool on) {
    if (on == vsync) return;
    vsync = on;
    SDL_RenderSetVSync(renderer, on ? 1 : 0);
  }

  std::unique_ptr<SdlPlatform> platform;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FrameRenderer> frame;
  std::string renderer_name;
  std::unique_ptr<EventPump> events;
  GameArea area;
  bool vsync = false;
  bool paced = true;
  bool redraw = true;  // the next frame is drawn whatever its signature
  uint64_t shown = 0;  // signature of the frame on screen
  std::function<void(const FrameTiming&)> observer;
  Clock::time_point opened;
  Log* log = nullptr;
};

void setDesktopAppId(const std::string& app_id) {
  // SDL reads these when its video starts; there is no hint for them in SDL 2.26.
  ::setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 0);
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowOptions& o, std::string& why) {
  auto m = std::make_unique<Impl>();
  m->opened = Impl::Clock::now();
  m->paced = o.paced;
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse and fingers arrive apart, never doubled
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  int w = o.width, h = o.height;
  SDL_Rect usable;
  if (!o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    // A window taller or wider than the desktop keeps its shape and shrinks to fit.
    const double fit = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.92 / h});
    w = std::max(64, static_cast<int>(w * fit));
    h = std::max(64, static_cast<int>(h * fit));
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m->platform = std::make_unique<SdlPlatform>();
  m->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                               h, flags);
  if (!m->window) {
    why = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  if (!o.icon_file.empty()) {
    if (SDL_Surface* icon = IMG_Load(o.icon_file.c_str())) {
      SDL_SetWindowIcon(m->window, icon);
      SDL_FreeSurface(icon);
    }
  }
  // The accelerated renderer (OpenGL, or OpenGL ES): the one players draw with. A machine without
  // a graphics device gets Mesa's processor rasteriser behind the same calls. SDL_RENDER_DRIVER
  // names another one, software included.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  m->renderer = SDL_CreateRenderer(m->window, -1, driver && *driver ? 0 : SDL_RENDERER_ACCELERATED);
  if (!m->renderer) {
    why = std::string("no renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m->renderer, &info) == 0) m->renderer_name = info.name;
  m->frame = std::make_unique<FrameRenderer>(m->renderer);
  m->frame->keepFrame(true);  // only what changed is drawn again
  m->events = std::make_unique<EventPump>(m->window, m->renderer);
  m->updateArea();
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(m)));
}

Platform& DesktopWindow::platform() {
  return *impl_->platform;
}

void DesktopWindow::attach(World& world) {
  impl_->log = &world.log();
  impl_->platform->attach(world.log());
  if (!impl_->frame->fontsReady())
    world.log().warning("window: no font found through fontconfig; texts are not drawn");
}

void DesktopWindow::run(World& world, const std::function<bool()>& before_step) {
  Impl& m = *impl_;
  FrameLimiter limiter;
  auto last = Impl::Clock::now();
  bool first = true;
  long frames = 0;
  // Frame times after the first few, in 0.1 ms bins, for the pacing line at the end.
  std::vector<int> bins(1000, 0);
  long measured = 0;
  DownloadHold hold;
  m.showBlank(world);
  for (;;) {
    if (!m.pumpEvents(world)) break;
    if (before_step && !before_step()) break;
    const auto now = Impl::Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    if (frames++ > 10) {
      bins[std::min<size_t>(bins.size() - 1, static_cast<size_t>(dt * 10000))] += 1;
      measured += 1;
    }
    m.frame->expectNamed(world);
    world.step(dt);
    const auto stepped = Impl::Clock::now();
    last = now;
    m.platform->poll();
    if (world.input().takeLeave()) world.quit();  // back on the title leaves, as on a phone
    if (world.quitRequested() || world.quitting()) break;
    FrameTiming timing;
    timing.drawn = m.drawIfChanged(world, timing.draw_ms, timing.present_ms);
    if (m.observer) {
      const auto end = Impl::Clock::now();
      timing.step_ms = std::chrono::duration<double, std::milli>(stepped - now).count();
      timing.end_ns =
          std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
      m.observer(timing);
    }
    if (first) {
      first = false;
      const double ms =
          std::chrono::duration<double, std::milli>(Impl::Clock::now() - m.opened).count();
      world.log().info("window: first frame " + std::to_string(static_cast<int>(std::lround(ms))) +
                       " ms after opening (" + m.renderer_name + ", " +
                       std::to_string(m.events->outWidth()) + "x" +
                       std::to_string(m.events->outHeight()) + " px)");
    }
    if (!m.paced) {
      // Frames back to back on the virtual clock: the next waits for the downloads in flight, as
      // headless and in the browser (download_hold.h).
      while (hold.holds(world.http().busy(),
                        std::chrono::duration<double>(Impl::Clock::now() - m.opened).count())) {
        world.http().wait(10);
        world.http().poll();
      }
      continue;
    }
    m.setVsync(world.time().vSyncCount > 0);
    // A frame left on screen was not presented, so vertical sync did not pace it.
    if (!m.vsync || !timing.drawn) limiter.wait(world.time().targetFrameRate);
  }
  if (measured > 0) {
    auto percentile = [&](double q) {
      long seen = 0;
      for (size_t i = 0; i < bins.size(); ++i)
        if ((seen += bins[i]) >= q * measured) return (static_cast<double>(i) + 0.5) / 10;
      return 100.0;
    };
    char line[160];
    std::snprintf(line, sizeof line,
                  "window: %ld frames; frame time median %.2f ms, 99th percentile %.2f ms", frames,
                  percentile(0.5), percentile(0.99));
    world.log().info(line);
  }
}

void DesktopWindow::setFrameObserver(std::function<void(const FrameTiming&)> observer) {
  impl_->observer = std::move(observer);
}

std::string DesktopWindow::screenshot(World& world, const std::string& dir,
                                      const std::string& name) {
  Impl& m = *impl_;
  std::string why;
  const std::string path = screenshotPath(dir, name, &why);
  if (path.empty()) return why;
  // Drawn again into the back buffer, which is read before the next frame replaces it.
  m.draw(world);
  Texture shot;
  shot.width = m.area.w;
  shot.height = m.area.h;
  shot.rgba.resize(static_cast<size_t>(shot.width) * shot.height * 4);
  const SDL_Rect r{m.area.x, m.area.y, m.area.w, m.area.h};
  if (SDL_RenderReadPixels(m.renderer, &r, SDL_PIXELFORMAT_RGBA32, shot.rgba.data(),
                           shot.width * 4) != 0)
    return std::string("cannot read the window: ") + SDL_GetError();
  for (size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
  // The frame drawn again whole, from nothing, once its pixels are read: what it costs, and
  // whether the frame kept and drawn again where it changed shows the same pixels.
  m.frame->redrawAll();
  m.draw(world);
  std::vector<uint8_t> whole(shot.rgba.size());
  const bool read = SDL_RenderReadPixels(m.renderer, &r, SDL_PIXELFORMAT_RGBA32, whole.data(),
                                         shot.width * 4) == 0;
  long differ = 0;
  for (size_t i = 0; read && i < whole.size(); i += 4)
    differ += std::memcmp(&whole[i], &shot.rgba[i], 3) != 0;
  const FrameStats& stats = m.frame->stats();
  if (m.log)
    m.log->info("window: screenshot " + name + ": " + std::to_string(stats.draw_calls) +
                " draw calls, " + std::to_string(stats.items) + " items; " +
                (!read        ? std::string("the whole frame could not be read")
                 : differ > 0 ? std::to_string(differ) + " pixels differ from the whole frame"
                              : std::string("the same pixels as the whole frame")));
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return writePng(shot, path) ? "" : "cannot write " + path;
}

}  // namespace sorvane
