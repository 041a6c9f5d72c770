#include "app/options.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sorvane {

namespace {

std::string take(std::string& field, const std::string& v) {
  field = v;
  return "";
}

std::string on(bool& field) {
  field = true;
  return "";
}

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
       "master-data server (default: master_data_host of Config/build.json)",
       [&o](const std::string& v) {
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
      {"--window", "WxH", "window size in pixels (default: 540x960)",
       [&o](const std::string& v) {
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

}  // namespace

std::string usage() {
  AppOptions unused;
  return helpText("sorvane [options]", flags(unused),
                  "The other build settings (ad unit ids, SDK keys, the cross-promotion endpoint, "
                  "the ad stand-ins' ads_fill_rate and ads_load_latency) are read from "
                  "Config/build.json in the assets folder.");
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  ParsedOptions parsed;
  parsed.line = parseCommandLine(flags(o), args);
  if (parsed.line.error.empty()) parsed.options = o;
  return parsed;
}

std::string checkOptions(const AppOptions& o) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!o.script.empty() && o.script != "-" && !std::ifstream(o.script))
    return "--script: cannot read " + o.script;
  if (!o.assets_dir.empty() && !fs::is_directory(fs::path(o.assets_dir) / "Scenes", ec))
    return "--assets: " + o.assets_dir + " has no Scenes folder";
  // A CA file that cannot be read would only show later as a failed download.
  if (!o.ca_file.empty() && !std::ifstream(o.ca_file)) return "--ca-file: cannot read " + o.ca_file;
  if (!o.data_dir.empty()) {
    fs::create_directories(o.data_dir, ec);
    if (!fs::is_directory(o.data_dir, ec))
      return "--data-dir: cannot create " + o.data_dir + (ec ? " (" + ec.message() + ")" : "");
    if (access(o.data_dir.c_str(), W_OK) != 0) return "--data-dir: cannot write to " + o.data_dir;
  }
  return "";
}

}  // namespace sorvane
