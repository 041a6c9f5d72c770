// The command line of `sorvane`, parsed in one place into the options every part of start-up reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/config_file.h"

namespace sorvane {

struct AppOptions {
  bool headless = false;   // no window, no audio device, a virtual clock
  std::string script;      // runner script; "-" reads standard input
  std::string assets_dir;  // default: next to the executable, then the source tree
  std::string scene = "Scenes/Main";
  std::string data_dir;  // default: $XDG_DATA_HOME/sorvane or ~/.local/share/sorvane
  bool no_lock = false;  // play on a data folder that cannot be locked
  uint64_t seed = 1;
  std::string screenshot_dir = ".";
  std::string log_file;
  bool verbose = false;          // every log line on standard error, not only warnings and errors
  std::string master_data_host;  // HOST:PORT; default from the build settings
  std::string ca_file;           // CA file to trust for HTTPS; default the system's
  std::string ads;               // fill or nofill; default fill
  std::string frame_times;       // per-frame timings written here (benchmarks)
  bool fixed_step = false;       // the window on the virtual clock, frames back to back
  int window_w = 540, window_h = 960;
  bool fullscreen = false;
};

struct ParsedOptions {
  std::optional<AppOptions> options;  // none when refused
  CommandLine line;                   // --help, --version, or the refusal naming the flag and why
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
// The same, over the entries of the config files (lowest first). An entry whose key is not a
// setting of the files or whose value its flag refuses is said on warnings and skipped.
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::vector<ConfigEntry>& config, std::ostream& warnings);
// The files and folders the options name, checked before start-up: "" when usable, else the flag
// and the reason. Creates the --data-dir folder (readable by the player only).
std::string checkOptions(const AppOptions& o);
std::string usage();  // the --help text

}  // namespace sorvane
