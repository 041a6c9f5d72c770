// The headless loop: the virtual clock runs frames as fast as the CPU allows; the next frame waits
// for the downloads in flight (up to a few seconds), and past that a frame with a download in
// flight takes at least 1/60 s of wall time.
#include <chrono>
#include <csignal>
#include <iostream>
#include <utility>

#include "app/app.h"
#include "app/frame_times.h"
#include "app/register.h"
#include "app/screenshot.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform/download_hold.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/script.h"

namespace sorvane {

namespace {
volatile std::sig_atomic_t g_stop = 0;  // set by SIGINT/SIGTERM only
void onSignal(int) {
  g_stop = 1;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

int runHeadless(const AppOptions& o, WorldOptions wo) {
  ScriptParse parsed;
  if (!loadScript(o, parsed)) return 1;
  ComponentRegistry registry;
  registerAllComponents(registry);
  HeadlessPlatform platform({static_cast<float>(o.window_w), static_cast<float>(o.window_h)});
  World world(registry, platform, std::move(wo));
  if (!world.loadScene(o.scene)) return 1;

  ScriptHooks hooks;
  hooks.print = [](const std::string& line) { std::cout << line << std::endl; };
  hooks.screenshot = [&](const std::string& name) {
    return saveScreenshot(world, o.screenshot_dir, name);
  };
  hooks.layout = [&](const std::string& name) { return saveLayout(world, o.screenshot_dir, name); };
  ScriptRunner runner(std::move(parsed.commands), world, hooks);
  FrameTimesLog frame_times(o.frame_times);
  if (!frame_times.ok())
    std::cerr << "sorvane: --frame-times: cannot write " << o.frame_times << "\n";

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  const bool scripted = !o.script.empty();
  DownloadHold hold;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (g_stop || world.quitRequested()) break;
    if (scripted) {
      auto status = runner.advance();
      if (status == ScriptRunner::Status::Failed) {
        std::cerr << "script " << runner.error() << "\n";
        world.quit();
        return 1;
      }
      if (status == ScriptRunner::Status::Finished) break;
    }
    auto begin = std::chrono::steady_clock::now();
    world.step();
    if (!o.frame_times.empty()) {
      const auto end = std::chrono::steady_clock::now();
      FrameTiming t;
      t.step_ms = std::chrono::duration<double, std::milli>(end - begin).count();
      t.end_ns =
          std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
      frame_times.write(t);
    }
    // The next frame sees the downloads in flight ended, as in every build (download_hold.h).
    while (!g_stop && hold.holds(world.http().busy(), secondsSince(start))) {
      world.http().wait(10);
      world.http().poll();
    }
    // A download that a phone would finish must not time out on a fast machine.
    while (world.http().busy()) {
      auto spent = std::chrono::steady_clock::now() - begin;
      auto left = std::chrono::microseconds(16667) -
                  std::chrono::duration_cast<std::chrono::microseconds>(spent);
      if (left.count() <= 0) break;
      world.http().wait(static_cast<int>(left.count() / 1000) + 1);
      world.http().poll();
    }
  }
  world.quit();
  return 0;
}

}  // namespace sorvane
