/*
 * Gives the fuzz targets their disk space and their world: a target takes the scratch folder, puts
 * its input files there and builds a FuzzWorld on that folder. The folder is shared by all inputs
 * of one process, so a file stays for the next input until it is overwritten or removed. Failures
 * to create the folder, write a file or copy the fixtures abort with a message, so that no input
 * runs on a half-made setup.
 */
#include "support/fuzz_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/http.h"

namespace fs = std::filesystem;

namespace sorvane::fuzz {

namespace {

// Transfers that never start: the loaders under test do not touch the network.
class NoHttp : public Http {
 public:
  std::shared_ptr<HttpRequest> get(const std::string&, const HttpOptions&) override {
    return nullptr;
  }
  void poll() override {}
  // Never busy, so code that waits for transfers to drain has nothing to wait for.
  bool busy() const override { return false; }
  void wait(int) override {}
  void setCaFile(const std::string&) override {}
};

[[noreturn]] void harnessFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// Removed again when the process ends normally (a crash leaves it for a look).
struct Scratch {
  // The process id keeps parallel fuzzers apart. Leftovers of an earlier process with the same id
  // are removed first; only the result of create_directories decides failure, as it overwrites ec.
  Scratch() {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("sorvane-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(p, ec);
    fs::create_directories(p, ec);
    if (ec) harnessFailure("cannot make " + p.string() + ": " + ec.message());
    dir = p.string();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir;
};

// Built on the first call and kept until normal exit, so the returned reference stays valid
// between inputs.
const std::string& scratchDir() {
  static const Scratch scratch;
  return scratch.dir;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check makes a failed flush count too; a folder that could not be made shows
  // up here as a failed open.
  out.close();
  if (!out) harnessFailure("cannot write " + path);
}

void copyFixtureAssets(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::copy(SORVANE_FUZZ_FIXTURES, dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) harnessFailure("cannot copy the fixture assets: " + ec.message());
}

// The world is declared after the registry and platform it is given, so it is destroyed before
// them.
FuzzWorld::FuzzWorld(const std::string& assets_dir) {
  registerEngineComponents(registry);
  WorldOptions o;
  o.assets_dir = assets_dir;
  o.echo_log = false;
  o.http_factory = [](Log&) { return std::make_unique<NoHttp>(); };
  world = std::make_unique<World>(registry, platform, std::move(o));
}

}  // namespace sorvane::fuzz
