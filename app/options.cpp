/*
 * Turns the command line and the config files' entries into one AppOptions. A single table of
 * flags drives both the parsing and the help text, and config entries are rewritten as arguments
 * so that they pass the same value checks as typed ones. The files' arguments are applied first
 * and the command line after them to the same object, so the later write wins. Checks of the named
 * files and folders come last, on the merged result, except that a config file's CA file is also
 * tested while merging.
 */
#include "app/options.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "engine/data_dir.h"

namespace sorvane {

namespace {

// An empty return means the value was accepted; anything else is the reason for refusing it. The
// value is stored unchecked, so a row with a rule of its own tests it before calling this.
std::string take(std::string& field, const std::string& v) {
  field = v;
  return "";
}

std::string on(bool& field) {
  field = true;
  return "";
}

// Each row's function holds a reference to o, so o must outlive the table, and parsing with the
// table writes straight into it.
std::vector<Flag> flags(AppOptions& o) {
  return {
      {"--headless", nullptr,
       "run with no window and no audio device, on a virtual clock (default: window)",
       [&o](const std::string&) { return on(o.headless); }},
      {"--script", "FILE", "run a runner script; - reads standard input (default: none)",
       [&o](const std::string& v) { return take(o.script, v); }},
      {"--assets", "DIR",
       "the assets folder (default: assets beside the program, then PREFIX/share/sorvane)",
       [&o](const std::string& v) { return take(o.assets_dir, v); }},
      {"--scene", "NAME", "the scene to load (default: Scenes/Main)",
       [&o](const std::string& v) { return take(o.scene, v); }},
      {"--data-dir", "DIR",
       "save data and analytics (default: $XDG_DATA_HOME/sorvane or ~/.local/share/sorvane)",
       [&o](const std::string& v) { return take(o.data_dir, v); }},
      {"--no-lock", nullptr,
       "play even when the data folder cannot be locked; another copy of the game on it may "
       "then cost progress (default: stop with status 2)",
       [&o](const std::string&) { return on(o.no_lock); }},
      {"--seed", "N", "random seed (default: 1)",
       [&o](const std::string& v) {
         long long n;
         // The upper bound is the largest signed 64-bit number, so an accepted seed keeps its
         // value when cast to uint64_t.
         auto e = parseWholeNumber(v, 0, 0x7fffffffffffffffLL, n);
         o.seed = static_cast<uint64_t>(n);
         return e;
       }},
      {"--screenshot-dir", "DIR", "where screenshot writes PNG files (default: .)",
       [&o](const std::string& v) { return take(o.screenshot_dir, v); }},
      {"--log", "FILE", "also append the log to FILE (default: standard error only)",
       [&o](const std::string& v) { return take(o.log_file, v); }},
      {"--verbose", nullptr, "show every log line (default: warnings and errors only)",
       [&o](const std::string&) { return on(o.verbose); }},
      {"--master-data-host", "HOST:PORT",
       "master-data server (default: the config files, then master_data_host of "
       "Config/build.json; a local one there: the installed sorvane-devserver, started for the "
       "run)",
       [&o](const std::string& v) {
         // The last colon splits host from port, so "[::1]:8443" gives port 8443 despite the
         // colons in the host.
         auto colon = v.rfind(':');
         long long port;
         if (colon == std::string::npos || colon == 0) return std::string("expected HOST:PORT");
         auto e = parseWholeNumber(v.substr(colon + 1), 1, 65535, port);
         if (!e.empty()) return "port " + e;
         if (v.find_first_of("/?#@ \t") != std::string::npos)
           return std::string("expected HOST:PORT");
         return take(o.master_data_host, v);
       }},
      {"--ca-file", "FILE", "trust this CA file for HTTPS (default: the system's)",
       [&o](const std::string& v) { return take(o.ca_file, v); }},
      {"--ads", "fill|nofill", "whether the ad stand-ins fill their ads (default: fill)",
       [&o](const std::string& v) {
         if (v != "fill" && v != "nofill") return std::string("must be fill or nofill");
         return take(o.ads, v);
       }},
      {"--window", "WxH", "window size in pixels, or a headless run's screen (default: 540x960)",
       [&o](const std::string& v) {
         // "540x960" splits at the x into 540 and 960. Both halves must pass before either is
         // stored, so a refused size leaves the previous one whole.
         auto x = v.find('x');
         long long w, h;
         if (x == std::string::npos) return std::string("expected WIDTHxHEIGHT");
         auto e = parseWholeNumber(v.substr(0, x), 64, 16384, w);
         if (e.empty()) e = parseWholeNumber(v.substr(x + 1), 64, 16384, h);
         if (!e.empty()) return e;
         o.window_w = static_cast<int>(w);
         o.window_h = static_cast<int>(h);
         return std::string();
       }},
      {"--fullscreen", nullptr, "start full screen (default: windowed)",
       [&o](const std::string&) { return on(o.fullscreen); }},
      {"--frame-times", "FILE",
       "write each frame's step, draw and present times to FILE (default: none)",
       [&o](const std::string& v) { return take(o.frame_times, v); }},
      {"--fixed-step", nullptr,
       "run the window on the virtual clock, frames back to back (default: real time)",
       [&o](const std::string&) { return on(o.fixed_step); }},
  };
}

// The flags a config file may set: where the game's data and server are, and how it shows. What
// belongs to one run (a script, a seed, a scene) stays on the command line.
constexpr const char* kConfigKeys[] = {"master-data-host", "ca-file", "data-dir", "log",
                                       "verbose",          "ads",     "window",   "fullscreen"};

// The entry as the argument it stands for: "--key=value", or "--key" for a switch that is on;
// "" for a switch that is off. False, with why, when the key or the value is no good.
bool configArgument(const ConfigEntry& e, const std::vector<Flag>& rows, std::string& arg,
                    std::string& why) {
  const Flag* row = nullptr;
  // A key must be in kConfigKeys and have a row in the table. "seed" has a row but is not listed,
  // so it is refused as unknown.
  for (const char* key : kConfigKeys)
    if (e.key == key)
      for (const Flag& f : rows)
        if (f.name == "--" + e.key) row = &f;
  if (!row) {
    why = "unknown key \"" + e.key + "\"";
    return false;
  }
  if (!row->arg) {
    auto one_of = [&e](std::initializer_list<const char*> words) {
      for (const char* w : words)
        if (e.value == w) return true;
      return false;
    };
    // The words are matched exactly: "True" or an empty value is refused rather than taken as off.
    const bool on = one_of({"true", "yes", "on", "1"});
    if (!on && !one_of({"false", "no", "off", "0"})) {
      why = e.key + " must be true or false";
      return false;
    }
    arg = on ? "--" + e.key : "";
    return true;
  }
  // A path under the player's home is written the way a shell would take it.
  std::string value = e.value;
  const char* home = std::getenv("HOME");
  // With HOME=/home/player, "~/saves" becomes "/home/player/saves": substr(1) drops only the
  // tilde. Without a usable HOME the value stays as written.
  if (value.rfind("~/", 0) == 0 && home && *home &&
      (e.key == "data-dir" || e.key == "ca-file" || e.key == "log"))
    value = home + value.substr(1);
  arg = "--" + e.key + "=" + value;
  return true;
}

}  // namespace

std::string usage() {
  // The table needs an object to bind to, though only its text is wanted here.
  AppOptions unused;
  std::string keys;
  for (const char* key : kConfigKeys) keys += (keys.empty() ? "" : ", ") + std::string(key);
  return helpText(
      "sorvane [options]", flags(unused),
      "Options may also be set in $XDG_CONFIG_HOME/sorvane/config (~/.config) over "
      "/etc/sorvane/config, one \"key = value\" a line, with the keys " +
          keys +
          " (switches take true or false); the command line overrides them, and `--` ends "
          "the options. The other build settings (ad unit ids, SDK keys, the cross-promotion "
          "endpoint, the ad stand-ins' ads_fill_rate and ads_load_latency) are read from "
          "Config/build.json in the assets folder.");
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  ParsedOptions parsed;
  // The rows fill o as they go, so it is copied out only when no error was found. A refused
  // command line leaves options empty, and callers must look at line before dereferencing it.
  parsed.line = parseCommandLine(flags(o), args);
  if (parsed.line.error.empty()) parsed.options = o;
  return parsed;
}

ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::vector<ConfigEntry>& config, std::ostream& warnings) {
  // Each entry is tried alone first, so a bad one is skipped and the one below it still counts.
  std::map<std::string, std::string> chosen;  // key -> argument; a later file's entry wins
  for (const ConfigEntry& e : config) {
    // A fresh object for each entry, so the ca_file tested below can only come from this entry.
    AppOptions scratch;
    const std::vector<Flag> rows = flags(scratch);
    std::string arg, why;
    if (configArgument(e, rows, arg, why) && !arg.empty())
      why = parseCommandLine(rows, {arg}).error;
    // Checked without opening it: a FIFO placed there must not hang the start.
    if (why.empty() && !scratch.ca_file.empty() && ::access(scratch.ca_file.c_str(), R_OK) != 0)
      why = "cannot read " + scratch.ca_file;
    if (!why.empty()) {
      warnings << "sorvane: " << e.where << ": " << why << "; skipped\n";
      continue;
    }
    // An accepted switch that is off is stored too, as "". That lets "fullscreen = false" in a
    // later file cancel "fullscreen = true" in an earlier one; leaving it out would keep the
    // earlier argument.
    chosen[e.key] = arg;
  }
  AppOptions o;
  std::vector<std::string> from_files;
  for (const auto& [key, arg] : chosen)
    if (!arg.empty()) from_files.push_back(arg);
  ParsedOptions parsed;
  parsed.line = parseCommandLine(flags(o), from_files);
  // This table is bound to the same o, so a file's window of 800x600 is overwritten by --window
  // 540x960. A switch that a file turned on stays on, since the rows can only set it.
  if (parsed.line.error.empty()) parsed.line = parseCommandLine(flags(o), args);
  if (parsed.line.error.empty()) parsed.options = o;
  return parsed;
}

std::string checkOptions(const AppOptions& o) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // "-" is exempt because it stands for standard input, not a file name.
  if (!o.script.empty() && o.script != "-" && !std::ifstream(o.script))
    return "--script: cannot read " + o.script;
  if (!o.assets_dir.empty() && !fs::is_directory(fs::path(o.assets_dir) / "Scenes", ec))
    return "--assets: " + o.assets_dir + " has no Scenes folder";
  // A CA file that cannot be read would only show later as a failed download.
  if (!o.ca_file.empty() && !std::ifstream(o.ca_file)) return "--ca-file: cannot read " + o.ca_file;
  if (!o.data_dir.empty()) {
    makePrivateDirectories(o.data_dir, ec);
    // The outcome is judged by whether a folder is there now, so one that already existed passes
    // and a plain file at that path does not.
    if (!fs::is_directory(o.data_dir, ec))
      return "--data-dir: cannot create " + o.data_dir + (ec ? " (" + ec.message() + ")" : "");
    // A folder that existed before may still be read-only.
    if (access(o.data_dir.c_str(), W_OK) != 0) return "--data-dir: cannot write to " + o.data_dir;
  }
  return "";
}

}  // namespace sorvane
