// The whole game in one process for the benchmarks: a headless world over the shipped assets,
// talking to an in-process local data server, driven by runner scripts. Each session has its own
// save folder, so every session starts from a fresh save.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "tools/devserver/dev_server.h"

namespace sorvane::bench {

class GameSession {
 public:
  GameSession();  // a world with its scene loaded; ok() tells whether the server started
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  World& world() { return *world_; }
  HeadlessPlatform& platform() { return platform_; }
  // World::step of the last frame run, in this thread's processor time: the machine's other
  // work does not count.
  double lastStepMs() const { return last_step_ms_; }

  // Runs the script's lines to their end, calling frame() after every frame it runs; false (with
  // the reason in error()) when a line fails.
  template <class F>
  bool run(const std::string& script, F&& frame);
  bool run(const std::string& script) {
    return run(script, [] {});
  }

 private:
  bool startRun(const std::string& script);
  int advance();  // 0 finished, 1 a frame to run, -1 failed
  void step();

  struct Runner;
  std::unique_ptr<devserver::DevServer> server_;
  ComponentRegistry registry_;
  HeadlessPlatform platform_;
  std::string data_dir_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Runner> runner_;
  bool ok_ = false;
  std::string error_;
  double last_step_ms_ = 0;
};

template <class F>
bool GameSession::run(const std::string& script, F&& frame) {
  if (!startRun(script)) return false;
  for (;;) {
    const int s = advance();
    if (s < 0) return false;
    if (s == 0) return true;
    step();
    frame();
  }
}

// Processor time of the calling thread, in milliseconds.
double threadCpuMs();

// The shipped scenario file tests/scenarios_game/NAME, or "" when it cannot be read.
std::string scenario(const std::string& name);

// Lines up to (not including) the first line that contains marker; the whole text without one.
std::string linesBefore(const std::string& script, const std::string& marker);

}  // namespace sorvane::bench
