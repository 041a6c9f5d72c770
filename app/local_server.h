// The packaged data server, started for one run of the game when nothing names another server:
// so that the installed game plays from the menu as `./run` plays from a checkout.
#pragma once

#include <sys/types.h>

#include <string>

#include "app/options.h"
#include "engine/world.h"

namespace sorvane {

// One sorvane-devserver child on a free loopback port. Stopped (SIGTERM, then reaped) when this
// goes; should the game die without that, the child gets SIGTERM from the kernel.
class LocalServer {
 public:
  LocalServer() = default;
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer();

  // Runs `program --port 0 --data-dir DATA_DIR` and waits, at most timeout_ms, for its
  // "listening https://127.0.0.1:PORT ca=PATH" line: true with host ("127.0.0.1:PORT") and
  // ca_file set, else false with why (the server's own last words where it said any). Its
  // request log goes to the game's standard error only when show_log.
  bool start(const std::string& program, const std::string& data_dir, bool show_log, int timeout_ms,
             std::string& host, std::string& ca_file, std::string& why);
  void stop();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;  // its standard output, kept open so its one line never meets a closed pipe
  int err_ = -1;  // its standard error, in memory, read when it fails to start
};

// The server that ships with this game: sorvane-devserver beside the program (/usr/games), else
// in PREFIX/bin; "" when it is not installed.
std::string findPackagedServer(const std::string& program_dir);

// Whether HOST:PORT names this machine (the build's default: the local data server).
bool isLoopbackHost(const std::string& host);

// When neither the command line nor a config file names a master-data server and the build
// settings name a local one, starts the packaged server into server and points wo at it. Says on
// standard error when it cannot; the game then plays on with the build settings.
void useLocalServer(const AppOptions& o, const std::string& program_dir, WorldOptions& wo,
                    LocalServer& server);

}  // namespace sorvane
