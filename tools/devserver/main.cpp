// sorvane-devserver: the local HTTPS data server the game talks to during development and tests.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/devserver/dev_server.h"

namespace {

constexpr const char* kUsage =
    "usage: sorvane-devserver [--port N] [--data-dir DIR] [--master-data FILE] [--assets DIR]\n"
    "                         [--fault none|hang|status:CODE|empty|truncate|garbage|delay:MS]\n";

// Returns 2 for a bad command line, so scripts can tell it from the 1 of a server that did not
// start.
int usage(const std::string& problem) {
  std::fprintf(stderr, "sorvane-devserver: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// An installed server finds the game's assets beside it (share/sorvane); a build tree falls back
// to the source assets.
std::string installedAssets() {
  // The error_code overloads report failure without throwing; a link that cannot be read just
  // means no installed assets.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Two levels up from the binary: /usr/bin/sorvane-devserver gives /usr/share/sorvane.
  const auto share = exe.parent_path().parent_path() / "share" / "sorvane";
  return std::filesystem::exists(share / "Server", ec) ? share.string() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  using sorvane::devserver::DevServer;
  using sorvane::devserver::DevServerOptions;
  using sorvane::devserver::Fault;

  DevServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Checked before the value is fetched, so a mistyped last flag is reported as unknown, not as
    // lacking a value.
    if (flag != "--port" && flag != "--data-dir" && flag != "--master-data" && flag != "--assets" &&
        flag != "--fault")
      return usage("unknown flag " + flag);
    if (i + 1 >= argc) return usage(flag + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      // The empty test is needed because strtol stops at the terminator there, which would pass as
      // port 0. "80a" fails on the leftover letter.
      if (value.empty() || *end != '\0' || port < 0 || port > 65535)
        return usage("bad port " + value);
      options.port = static_cast<int>(port);
    } else if (flag == "--data-dir") {
      options.data_dir = value;
    } else if (flag == "--master-data") {
      options.master_data = value;
    } else if (flag == "--assets") {
      options.assets_dir = value;
    } else if (auto fault = Fault::parse(value)) {
      options.fault = *fault;
    } else {
      return usage("bad fault " + value);
    }
  }

  // The signals are taken by sigwait below; blocked before the server's threads start, so none of
  // them is interrupted by one.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // New threads inherit this mask. A signal that arrives while the server is starting stays
  // pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // Without --assets the installed copy is tried; if that is empty too, start() uses the source
  // tree.
  if (options.assets_dir.empty()) options.assets_dir = installedAssets();
  DevServer server;
  const auto started = server.start(options);
  if (!started.ok) {
    std::fprintf(stderr, "sorvane-devserver: %s\n", started.error.c_str());
    return 1;
  }
  // Printed only after a successful start, with the port really bound, which matters when port 0
  // was asked for.
  std::printf("listening https://127.0.0.1:%d ca=%s\n", started.port, started.ca_file.c_str());
  // Output to a pipe is buffered in blocks, so without the flush a program waiting for this line
  // would not see it while the server runs.
  std::fflush(stdout);

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  std::fprintf(stderr, "sorvane-devserver: stopping on signal %d\n", signal_number);
  server.stop();
  return 0;
}
