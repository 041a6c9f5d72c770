// sorvane_soak: the whole game, headless, from a fresh data directory against the in-process data
// server, played by a random finger for a number of frames, with the soak's checks after every
// frame. Exit status 0: no fault; 1: a fault (printed); 2: it could not start.
//   sorvane_soak --seed N --frames N [--flaky-network] [--chaos] [--guided P] [--assets DIR]
//                [--data-dir DIR] [--log FILE] [--keep]
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/register.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/value.h"
#include "engine/world.h"
#include "soak/flaky_network.h"
#include "soak/guide.h"
#include "soak/random_finger.h"
#include "soak/save_set.h"
#include "soak/soak_watch.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

struct SoakOptions {
  uint64_t seed = 1;
  long frames = 20000;
  std::string assets = SORVANE_SOURCE_ASSETS;
  std::string data_dir;  // default: a new folder under the temp dir, removed after a clean run
  std::string log_file;  // the game's log, appended across relaunches
  bool keep = false;
  bool flaky_network = false;
  bool chaos = false;  // ten times the ad switches, pauses and relaunches
  double guided = -1;  // share of gestures that follow the guide; < 0: the finger's default
};

bool parse(int argc, char** argv, SoakOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--seed" && next(v)) {
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
    } else if (a == "--frames" && next(v)) {
      o.frames = std::strtol(v.c_str(), nullptr, 10);
    } else if (a == "--assets" && next(v)) {
      o.assets = v;
    } else if (a == "--data-dir" && next(v)) {
      o.data_dir = v;
    } else if (a == "--log" && next(v)) {
      o.log_file = v;
    } else if (a == "--guided" && next(v)) {
      o.guided = std::strtod(v.c_str(), nullptr);
    } else if (a == "--chaos") {
      o.chaos = true;
    } else if (a == "--flaky-network") {
      o.flaky_network = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      std::cerr << "usage: sorvane_soak --seed N --frames N [--assets DIR] [--data-dir DIR] "
                   "[--flaky-network] [--chaos] [--guided P] [--log FILE] [--keep]\n";
      return false;
    }
  }
  return o.frames > 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// STEP_MAX of each character in the served document: the bound of the saved steps.
std::array<int, 5> stepMaxOf(const std::string& document) {
  std::array<int, 5> out{};
  ParseResult doc = parseJson(document);
  if (!doc.value) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    const Value& cell = (*doc.value)["chara"]["element" + std::to_string(i)]["STEP_MAX"];
    out[i] = std::atoi(cell.asString().c_str());
  }
  return out;
}

// Warnings and errors of the game, counted by text with digits blanked (and bytes that are not
// printable ASCII, which a garbage answer brings), for the report.
void tallyLog(Log& log, std::map<std::string, long>& lines) {
  for (const Log::Line& l : log.lines()) {
    if (l.level == Log::Level::Info) continue;
    std::string key =
        (l.level == Log::Level::Error ? "error: " : "warning: ") + l.text.substr(0, 90);
    for (char& c : key) {
      if (c >= '0' && c <= '9') c = '#';
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    }
    ++lines[key];
  }
  log.clear();  // the soak reads every line once; keeps a long run's memory flat
}

int run(const SoakOptions& o) {
  const std::string work =
      o.data_dir.empty()
          ? (fs::temp_directory_path() /
             ("sorvane-soak-" + std::to_string(::getpid()) + "-" + std::to_string(o.seed)))
                .string()
          : o.data_dir;
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work + "/data", ec);

  FlakyNetwork network(work + "/server", o.assets, o.seed, o.flaky_network);
  if (std::string error; !network.start(error)) {
    std::cerr << "soak: the data server did not start: " << error << "\n";
    return 2;
  }
  const std::string document =
      readFile(o.assets + "/Server/hx-json-bucket/app_master/sorvane.json");
  const std::array<int, 5> step_max = stepMaxOf(document);

  AppOptions app;
  app.headless = true;
  app.data_dir = work + "/data";
  app.master_data_host = "127.0.0.1:" + std::to_string(network.port());
  app.ca_file = network.caFile();
  app.log_file = o.log_file;

  ComponentRegistry registry;
  registerEngineComponents(registry);
  registerGameComponents(registry);
  HeadlessPlatform platform;
  int launches = 0;
  auto launch = [&] {
    app.seed = o.seed * 1000 + static_cast<uint64_t>(launches++);
    WorldOptions wo = makeWorldOptions(app, o.assets);
    wo.echo_log = false;
    auto w = std::make_unique<World>(registry, platform, std::move(wo));
    if (!w->loadScene(app.scene)) w.reset();
    return w;
  };

  std::unique_ptr<World> world = launch();
  if (!world) {
    std::cerr << "soak: the main scene did not load\n";
    return 2;
  }
  RandomFinger::Rates rates;
  if (o.chaos) {
    rates.ads_verb *= 10;
    rates.pause *= 10;
    rates.relaunch *= 10;
  }
  if (o.guided >= 0) rates.guided = o.guided;
  RandomFinger finger(o.seed, rates, makeGuide(document));
  SoakWatch watch(step_max);
  std::map<std::string, long> log_lines;
  const auto began = std::chrono::steady_clock::now();
  for (long frame = 1; frame <= o.frames; ++frame) {
    if (finger.beforeFrame(*world) == RandomFinger::Action::Relaunch) {
      // A kill between two frames: no quit hook, only what the store holds survives.
      const SaveSet before = SaveSet::fromStore(world->store());
      tallyLog(world->log(), log_lines);
      world.reset();
      world = launch();
      if (!world) {
        std::cerr << "soak: the main scene did not load after a relaunch\n";
        return 2;
      }
      watch.afterRelaunch(*world, before);
    }
    network.beforeFrame();
    const auto frame_began = std::chrono::steady_clock::now();
    world->step();
    // As the headless runner does: a frame with a transfer in flight takes 1/60 s of wall time.
    while (world->http().busy()) {
      const auto left =
          std::chrono::microseconds(16667) - std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::steady_clock::now() - frame_began);
      if (left.count() <= 0) break;
      world->http().wait(static_cast<int>(left.count() / 1000) + 1);
      world->http().poll();
    }
    watch.setNetworkHealthy(network.healthy());
    watch.afterFrame(*world, platform, static_cast<uint64_t>(frame));
    tallyLog(world->log(), log_lines);
  }
  world->quit();
  tallyLog(world->log(), log_lines);
  world.reset();
  network.stop();

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << "soak seed " << o.seed << " frames " << o.frames << " launches " << launches
            << " stalls " << watch.count("stall") << " save " << watch.count("save") << " url "
            << watch.count("url") << " seconds " << seconds << "\n";
  for (const auto& [what, n] : finger.counts())
    std::cout << "  finger " << what << ": " << n << "\n";
  for (const auto& [what, n] : network.counts())
    std::cout << "  network " << what << ": " << n << "\n";
  for (const auto& [what, n] : watch.visits()) std::cout << "  game " << what << ": " << n << "\n";
  for (const auto& [what, n] : log_lines) std::cout << "  log " << n << " x " << what << "\n";

  const bool clean = watch.faults().empty();
  if (clean && !o.keep && o.data_dir.empty()) fs::remove_all(work, ec);
  if (!clean) std::cout << "soak: data kept in " << work << "\n";
  return clean ? 0 : 1;
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  sorvane::SoakOptions o;
  if (!sorvane::parse(argc, argv, o)) return 2;
  return sorvane::run(o);
}
