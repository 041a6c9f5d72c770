/*
 * Runs the game without a window for the benchmarks: a constructor starts a local data server and
 * points a world at it, and scripts then drive that world frame by frame. The templated run() in
 * the header calls startRun() once, then alternates advance(), which says whether a frame is due,
 * with step(), which runs it. Failures are left in error_ rather than thrown by these methods. The
 * world persists between runs, so a later script continues where the earlier one stopped.
 */
#include "bench/game_session.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/register.h"
#include "engine/http.h"
#include "engine/script.h"

namespace sorvane::bench {

// Defined here because the header only declares it; the session's destructor must also stay in
// this file, as unique_ptr needs the complete type to delete it.
struct GameSession::Runner {
  Runner(std::vector<ScriptCommand> commands, World& world)
      : runner(std::move(commands), world, ScriptHooks{}) {}
  ScriptRunner runner;
};

GameSession::GameSession() : server_(std::make_unique<devserver::DevServer>()) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() /
                        ("sorvane-bench-" + std::to_string(static_cast<long>(::getpid())));
  // A folder per session: a fresh save each time, certificates made once per process.
  for (int n = 0;; ++n) {
    const fs::path dir = base / ("session-" + std::to_string(n));
    // True only when the folder was newly made, so a number already taken moves on to the next.
    if (fs::create_directories(dir)) {
      data_dir_ = dir.string();
      break;
    }
  }
  devserver::DevServerOptions so;
  so.data_dir = (base / "server").string();
  so.assets_dir = SORVANE_SOURCE_ASSETS;
  so.log = [](const std::string&) {};
  const devserver::DevServerStart started = server_->start(so);
  if (!started.ok) {
    error_ = "the local data server did not start: " + started.error;
    return;
  }
  registerEngineComponents(registry_);
  registerGameComponents(registry_);
  WorldOptions o;
  o.assets_dir = SORVANE_SOURCE_ASSETS;
  o.data_dir = data_dir_;
  o.echo_log = false;
  o.ca_file = started.ca_file;
  o.settings = Value::object();
  {
    std::ifstream in(std::string(SORVANE_SOURCE_ASSETS) + "/Config/build.json");
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto parsed = parseJson(ss.str()); parsed.value && parsed.value->isObject())
      o.settings = *parsed.value;
  }
  o.settings.set("master_data_host", "127.0.0.1:" + std::to_string(started.port));
  o.settings.set("ca_file", started.ca_file);
  world_ = std::make_unique<World>(registry_, platform_, std::move(o));
  if (!world_->loadScene("Scenes/Main")) {
    error_ = "the main scene did not load";
    return;
  }
  ok_ = true;
}

GameSession::~GameSession() {
  // The runner refers to the world, so it goes first; the server stops only after the world that
  // talks to it is gone.
  runner_.reset();
  if (world_) world_->quit();
  world_.reset();
  server_->stop();
  // The error_code overload reports a failed removal instead of throwing from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(data_dir_, ec);
}

bool GameSession::startRun(const std::string& script) {
  if (!ok_) return false;
  ScriptParse parsed = parseScript(script);
  // A nonzero error_line marks a parse failure; the previous runner is then left in place.
  if (parsed.error_line) {
    error_ = "script line " + std::to_string(parsed.error_line) + ": " + parsed.error;
    return false;
  }
  runner_ = std::make_unique<Runner>(std::move(parsed.commands), *world_);
  return true;
}

// Needs a successful startRun() first, since runner_ is null until then.
int GameSession::advance() {
  switch (runner_->runner.advance()) {
    case ScriptRunner::Status::Failed:
      error_ = "script " + runner_->runner.error();
      return -1;
    case ScriptRunner::Status::Finished:
      return 0;
    case ScriptRunner::Status::RunFrame:
      return 1;
  }
  return -1;
}

// As the headless runner does: a frame with a transfer in flight waits for it, up to 1/60 s.
void GameSession::step() {
  World& w = *world_;
  const double begin = threadCpuMs();
  w.step();
  // Read before the transfer loop, so waiting and polling stay out of lastStepMs().
  last_step_ms_ = threadCpuMs() - begin;
  for (int i = 0; i < 20 && w.http().busy(); ++i) {
    w.http().wait(1);
    w.http().poll();
  }
}

// A running total for the thread, useful as a difference between two calls: 2 s and 500,000,000 ns
// give 2500.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string scenario(const std::string& name) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/tests/scenarios_game/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string linesBefore(const std::string& script, const std::string& marker) {
  const size_t at = script.find(marker);
  if (at == std::string::npos) return script;
  // For "a\nb tap\nc" and marker "tap", the match is at 4 and the newline before it at 1, so "a\n"
  // is returned. A marker on the first line gives "".
  const size_t line = script.rfind('\n', at);
  return line == std::string::npos ? std::string() : script.substr(0, line + 1);
}

}  // namespace sorvane::bench
