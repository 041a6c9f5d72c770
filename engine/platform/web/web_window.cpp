#include "engine/platform/web/web_window.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/decode_pool.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/download_hold.h"
#include "engine/platform/sdl/event_pump.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/platform/web/store_sync.h"
#include "engine/platform/web/web_platform.h"
#include "engine/store.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// The page's figures hook reads this too.
// clang-format off
EM_JS(void, sorvane_mark_first_frame, (), {
  Module.sorvaneFirstFrame = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// The browser's back (and a phone's back gesture, which is the same) must not leave the page by
// surprise: once the player has touched the page it holds a history entry of its own, and going
// back from it is handed to the game as the system's back. The game decides; the entry is put
// back after a back it used, and the page goes back for real when the game leaves.
EM_JS(void, sorvane_watch_history, (), {
  var h = Module.sorvaneHistory = {held: false};
  h.hold = function() {
    if (h.held) return;
    h.held = true;
    history.pushState({sorvane: true}, "");
  };
  // Chromium skips, on back, history entries that a page made without the user's touch.
  ['pointerdown', 'touchend', 'keydown'].forEach(function(type) {
    addEventListener(type, h.hold, true);
  });
  addEventListener('popstate', function() {
    if (!h.held) return;
    h.held = false;
    if (Module.sorvane) Module.sorvane.back();
  });
});
EM_JS(void, sorvane_history_after_back, (int leave), {
  var h = Module.sorvaneHistory;
  if (!h) return;
  if (leave) history.back();
  else h.hold();
});
// clang-format on

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  // With 600 samples and q = 0.99 this picks index 594; the clamp keeps q = 1 inside the vector.
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  // Reorders the by-value copy, so the caller's samples stay oldest first, which the trimming in
  // frameOnce() relies on.
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

}  // namespace

struct WebWindow::Impl {
  // Teardown runs against the order of creation: the frame renderer's textures belong to the SDL
  // renderer, which belongs to the window. The null checks let open() drop a half-built Impl when
  // a step fails.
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
    redraw = true;  // a resized canvas holds nothing of the last frame
  }

  void pumpEvents(World& world) {
    EventPump::Hooks hooks;
    hooks.resized = [this] { updateArea(); };
    hooks.reset = [this] {
      // The WebGL context was lost and restored: the textures are gone.
      frame = std::make_unique<FrameRenderer>(renderer);
      frame->keepFrame(true);
      redraw = true;
    };
    hooks.focus_pauses = false;   // the page's visibility pauses (onVisibility)
    hooks.keys_are_back = false;  // the back gesture and button come as history (pre.js)
    events->pump(world, hooks);
  }

  static void frameThunk(void* self) { static_cast<Impl*>(self)->frameOnce(); }

  // Before the first frame, in tasks of their own: the jobs the scene queued as it loaded (the
  // templates its first frame builds, the first screen's pictures), as many a task as fit in
  // kPrepareBudgetMs, the browser getting the thread back between them. Then the frames begin.
  static void prepareThunk(void* self) {
    Impl& m = *static_cast<Impl*>(self);
    const double begin = emscripten_get_now();
    while (m.world && m.world->decodePool()->runOne()) {
      if (emscripten_get_now() - begin >= kPrepareBudgetMs)
        return emscripten_async_call(&Impl::prepareThunk, self, 0);
    }
    // The first frame's step and its drawing run in timer tasks (frameOnce), so that the
    // compositor takes its picture in a task of its own (a long one in software WebGL: the GPU
    // process's first draws); the next frames at the display's animation frames.
    if (m.world) emscripten_set_main_loop_arg(&Impl::frameThunk, &m, kFirstFrameRate, 0);
  }

  // The browser hides the page (another tab, the phone's home screen): animation frames stop, so
  // the pause hooks run here, and the save they commit is pushed before the page may be dropped.
  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    Impl& m = *static_cast<Impl*>(self);
    if (!m.world) return 0;
    m.world->pause(e->hidden != 0);
    if (e->hidden) {
      m.push(m.events->cancel());
      if (m.store) m.store->push();
    }
    return 0;
  }

  void push(const TouchTracker::Event& ev) {
    if (ev && world) world->input().push(*ev);
  }

  void frameOnce() {
    if (first_draw) {
      first_draw = false;
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
      return finishFrame(*world, emscripten_get_now());
    }
    if (!animation_frames)
      animation_frames = emscripten_set_main_loop_timing(EM_TIMING_RAF, 1) == 0;
    World& w = *world;
    const double begin = emscripten_get_now();
    // Animation frames come at the display's rate; the game keeps to its own target rate.
    const int target = w.time().targetFrameRate;
    if (!virtual_clock && target > 0 && last_ms > 0 && begin - last_ms < 1000.0 / target - 2.0)
      return;
    // On the runner's clock no step starts while a download is in flight, the page's pictures
    // included (the headless loop waits the same way; download_hold.h).
    if (virtual_clock) {
      w.http().poll();
      const bool in_flight = w.http().busy() || platform->assets() == Platform::Assets::Loading;
      if (hold.holds(in_flight, begin / 1000.0)) return;
    }
    pumpEvents(w);
    const double dt = last_ms > 0 ? (begin - last_ms) / 1000.0 : 1.0 / 60.0;
    if (last_ms > 0) intervals.push_back(begin - last_ms);
    last_ms = begin;
    // On the runner's clock, steps of 1/60 s run as fast as the page allows (a few per animation
    // frame), until a step starts a download: the next waits for it, from the next animation
    // frame on.
    do {
      if (before_step && !before_step()) return end();
      if (virtual_clock)
        w.step(1.0 / 60.0);
      else
        w.step(std::min(dt, 0.25));  // a page that was hidden resumes without one huge step
      if (w.quitRequested() || w.quitting()) return end();
    } while (virtual_clock && !w.http().busy() && emscripten_get_now() - begin < kVirtualBudgetMs);
    if (const int backs = w.input().takeBacksTaken(), leave = w.input().takeLeave(); backs || leave)
      sorvane_history_after_back(leave);
    if (w.quitRequested() || w.quitting()) return end();
    if (frames == 0) {
      // The first frame is drawn in the next task, a timer's (its step and its drawing each
      // take tens of milliseconds at 1x): nothing runs between them, so it shows this step.
      first_draw = true;
      emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
      return;
    }
    finishFrame(w, begin);
  }

  void finishFrame(World& w, double begin) {
    draw(w);
    if (store) store->afterFrame();
    frames += 1;
    if (frames == 1) {
      sorvane_mark_first_frame();
      w.log().info("web: first frame (" + renderer_name + ", " +
                   std::to_string(events->outWidth()) + "x" + std::to_string(events->outHeight()) +
                   " px)");
    } else {
      work.push_back(emscripten_get_now() - begin);
    }
    // The figures cover the latest frames only.
    constexpr size_t kKeep = 600;
    if (work.size() > 2 * kKeep) work.erase(work.begin(), work.end() - kKeep);
    if (intervals.size() > 2 * kKeep) intervals.erase(intervals.begin(), intervals.end() - kKeep);
  }

  // An unchanged frame is not drawn: a canvas whose WebGL buffer is left alone during an
  // animation frame keeps showing what it showed, so a still screen costs only the step.
  void draw(World& w) {
    const uint64_t signature =
        frame->prepare(w, area, {platform->toastText(), platform->toastAlpha()});
    if (!redraw && signature == shown) return;
    frame->drawPrepared();
    SDL_RenderPresent(renderer);
    shown = signature;
    redraw = false;
    drawn += 1;
  }

  void end() {
    // The canvas is left showing the world as the last step left it (a script's end, say).
    if (world && frames > 0) draw(*world);
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, 0, nullptr);
    World* w = std::exchange(world, nullptr);
    w->quit();
    if (store) store->push();
    if (ended) std::function<void()>(std::move(ended))();  // may free this
  }

  std::unique_ptr<WebPlatform> platform;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FrameRenderer> frame;
  std::string renderer_name;
  std::unique_ptr<EventPump> events;
  GameArea area;
  World* world = nullptr;
  std::unique_ptr<StoreSync> store;
  std::function<bool()> before_step;
  std::function<void()> ended;
  static constexpr double kVirtualBudgetMs = 10;  // of an animation frame, for virtual steps
  static constexpr double kPrepareBudgetMs = 8;   // of a task before the first frame
  static constexpr int kFirstFrameRate = 1000;    // the first step a millisecond after these
  bool animation_frames = false;                  // the loop runs on animation frames
  bool first_draw = false;                        // the first step is done; its drawing is next
  bool virtual_clock = false;
  DownloadHold hold;
  double last_ms = 0;
  long frames = 0, drawn = 0;  // frames stepped; of them, drawn
  bool redraw = true;          // the next frame is drawn whatever its signature
  uint64_t shown = 0;          // signature of the frame on the canvas
  std::vector<double> work, intervals;
};

WebWindow::WebWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebWindow::~WebWindow() = default;

std::unique_ptr<WebWindow> WebWindow::open(std::string& why) {
  auto m = std::make_unique<Impl>();
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse and fingers arrive apart, never doubled
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Keys go to the page (its own controls, the browser's shortcuts); the game wants none.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  m->platform = std::make_unique<WebPlatform>();
  // The renderer's own context (WebGL 1 as OpenGL ES 2) asked for with the window, which SDL
  // would otherwise make again for it; 2D only, so no depth or stencil buffer. The page makes the
  // context with the same attributes while the game downloads (page.js), and SDL takes that one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // Resizable: the canvas follows the size the page's CSS gives it; high-DPI: its pixels are
  // devicePixelRatio times its CSS pixels, so text is drawn at the screen's own resolution.
  m->window =
      SDL_CreateWindow("Sorvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m->window) {
    why = std::string("no canvas: ") + SDL_GetError();
    return nullptr;
  }
  m->renderer = SDL_CreateRenderer(m->window, -1, SDL_RENDERER_ACCELERATED);  // WebGL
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
  return std::unique_ptr<WebWindow>(new WebWindow(std::move(m)));
}

Platform& WebWindow::platform() {
  return *impl_->platform;
}

void WebWindow::attach(World& world) {
  impl_->platform->attach(world.log());
  if (!impl_->frame->fontsReady())
    world.log().warning("web: no font in /fonts; texts are not drawn");
  if (!world.store().path().empty())
    impl_->store = std::make_unique<StoreSync>(world.store().path(), world);
}

void WebWindow::start(World& world, std::function<bool()> before_step,
                      std::function<void()> ended) {
  Impl& m = *impl_;
  m.world = &world;
  m.before_step = std::move(before_step);
  m.ended = std::move(ended);
  emscripten_set_visibilitychange_callback(&m, 0, &Impl::onVisibility);
  sorvane_watch_history();
  m.frame->expectNamed(world);  // the first screen's pictures, to the pool
  emscripten_async_call(&Impl::prepareThunk, &m, 0);
}

void WebWindow::useVirtualClock() {
  impl_->virtual_clock = true;
}

WebFigures WebWindow::figures() const {
  const Impl& m = *impl_;
  WebFigures f;
  f.frames = m.frames;
  f.drawn = m.drawn;
  f.first_frame_ms = EM_ASM_DOUBLE({ return Module.sorvaneFirstFrame || 0; });
  f.work_median_ms = percentile(m.work, 0.5);
  f.work_p99_ms = percentile(m.work, 0.99);
  f.interval_median_ms = percentile(m.intervals, 0.5);
  return f;
}

void WebWindow::resetFigures() {
  // The frame count and first-frame time are kept; the medians and the 99th percentile start
  // afresh.
  impl_->work.clear();
  impl_->intervals.clear();
}

Vec2 WebWindow::toCanvasCss(Vec2 p) const {
  const Impl& m = *impl_;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(m.window, &ww, &wh);
  const int out_w = m.events->outWidth(), out_h = m.events->outHeight();
  const float sx = out_w > 0 ? static_cast<float>(ww) / out_w : 1,
              sy = out_h > 0 ? static_cast<float>(wh) / out_h : 1;
  return {(p.x + m.area.x) * sx, (p.y + m.area.y) * sy};
}

}  // namespace sorvane
