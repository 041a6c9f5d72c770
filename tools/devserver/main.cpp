// sorvane-devserver: the local HTTPS data server the game talks to during development and tests.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "tools/devserver/ad_image.h"
#include "tools/devserver/dev_server.h"

namespace {

using sorvane::devserver::DevServerOptions;
using sorvane::devserver::Fault;

struct ServerCommandLine {
  DevServerOptions server;
  std::string write_image;  // set: write the cross-promotion image there and exit
};

std::vector<sorvane::Flag> flags(ServerCommandLine& c) {
  DevServerOptions& o = c.server;
  auto take = [](std::string& field) {
    return [&field](const std::string& v) {
      field = v;
      return std::string();
    };
  };
  return {
      {"--port", "N", "the port on 127.0.0.1 to listen on; 0 takes a free one (default: 0)",
       [&o](const std::string& v) {
         long long port;
         auto e = sorvane::parseWholeNumber(v, 0, 65535, port);
         o.port = static_cast<int>(port);
         return e;
       }},
      {"--data-dir", "DIR",
       "where the certificates are kept (default: $XDG_DATA_HOME/sorvane-devserver or "
       "~/.local/share/sorvane-devserver)",
       take(o.data_dir)},
      {"--master-data", "FILE",
       "serve this master-data document (default: the one in the assets folder)",
       take(o.master_data)},
      {"--assets", "DIR",
       "the game's assets folder (default: PREFIX/share/sorvane, then the source tree's)",
       take(o.assets_dir)},
      {"--fault", "F",
       "answer every request with a fault: none, hang, status:CODE, empty, truncate, garbage "
       "or delay:MS (default: none)",
       [&o](const std::string& v) {
         auto fault = Fault::parse(v);
         if (!fault) return "unknown fault \"" + v + "\"";
         o.fault = *fault;
         return std::string();
       }},
      {"--write-image", "FILE",
       "write the cross-promotion image (PNG) to FILE for a static server, then exit "
       "(default: serve)",
       take(c.write_image)},
  };
}

std::string usage() {
  ServerCommandLine unused;
  return sorvane::helpText("sorvane-devserver [options]", flags(unused),
                           "When it is ready it prints one line, \"listening "
                           "https://127.0.0.1:PORT ca=PATH\"; give PATH to the game as --ca-file. "
                           "It stops on SIGTERM or SIGINT.");
}

// An installed server finds the game's assets beside it (share/sorvane); a build tree falls back
// to the source assets, where it was built with them (a package's build is not).
std::string installedAssets() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto share = exe.parent_path().parent_path() / "share" / "sorvane";
  if (!ec && std::filesystem::exists(share / "Server", ec)) return share.string();
#ifdef SORVANE_FALLBACK_ASSETS
  return SORVANE_FALLBACK_ASSETS;
#else
  return ec ? std::string() : share.string();
#endif
}

int writeImage(const std::string& path, const std::string& assets) {
  std::string why;
  const std::string png = sorvane::devserver::readAdImagePng(assets, &why);
  if (png.empty()) {
    std::fprintf(stderr, "sorvane-devserver: %s\n", why.c_str());
    return 1;
  }
  std::ofstream out(path, std::ios::binary);
  if (!out.write(png.data(), static_cast<std::streamsize>(png.size())) || !out.flush()) {
    std::fprintf(stderr, "sorvane-devserver: cannot write the image to %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using sorvane::devserver::DevServer;

  ServerCommandLine command_line;
  const auto parsed = sorvane::parseCommandLine(flags(command_line), {argv + 1, argv + argc});
  if (auto status =
          sorvane::answerCommandLine(parsed, "sorvane-devserver", usage(), std::cout, std::cerr))
    return *status;
  DevServerOptions& options = command_line.server;
  if (options.assets_dir.empty()) options.assets_dir = installedAssets();
  if (!command_line.write_image.empty())
    return writeImage(command_line.write_image, options.assets_dir);

  // The signals are taken by sigwait below; blocked before the server's threads start, so none of
  // them is interrupted by one.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // A connection is a descriptor; the usual soft limit of 1,024 would refuse clients long before
  // the workers run out. The hard limit is the system's word.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  if (options.assets_dir.empty()) options.assets_dir = installedAssets();
  DevServer server;
  const auto started = server.start(options);
  if (!started.ok) {
    std::fprintf(stderr, "sorvane-devserver: %s\n", started.error.c_str());
    return 1;
  }
  std::printf("listening https://127.0.0.1:%d ca=%s\n", started.port, started.ca_file.c_str());
  std::fflush(stdout);

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  std::fprintf(stderr, "sorvane-devserver: stopping on signal %d\n", signal_number);
  server.stop();
  return 0;
}
