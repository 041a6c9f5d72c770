#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace sorvane {

namespace {

struct Flag {
  const char* name;
  const char* arg;  // nullptr: a switch
  const char* help;
  std::function<std::string(AppOptions&, const std::string&)> set;  // "" ok, else why not
};

std::string toInt(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end) return "\"" + s + "\" is not a whole number";
  if (errno == ERANGE) return "must be from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (out < lo || out > hi)
    return "must be from " + std::to_string(lo) + " to " + std::to_string(hi);
  return "";
}

const std::vector<Flag>& flags() {
  static const std::vector<Flag> kFlags = {
      {"--headless", nullptr,
       "run with no window and no audio device, on a virtual clock (default: window)",
       [](AppOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--script", "FILE", "run a runner script; - reads standard input (default: none)",
       [](AppOptions& o, const std::string& v) {
         o.script = v;
         return std::string();
       }},
      {"--assets", "DIR",
       "the assets folder (default: assets beside the program, then PREFIX/share/sorvane)",
       [](AppOptions& o, const std::string& v) {
         o.assets_dir = v;
         return std::string();
       }},
      {"--scene", "NAME", "the scene to load (default: Scenes/Main)",
       [](AppOptions& o, const std::string& v) {
         o.scene = v;
         return std::string();
       }},
      {"--data-dir", "DIR",
       "save data and analytics (default: $XDG_DATA_HOME/sorvane or ~/.local/share/sorvane)",
       [](AppOptions& o, const std::string& v) {
         o.data_dir = v;
         return std::string();
       }},
      {"--seed", "N", "random seed (default: 1)",
       [](AppOptions& o, const std::string& v) {
         long long n;
         auto e = toInt(v, 0, 0x7fffffffffffffffLL, n);
         o.seed = static_cast<uint64_t>(n);
         return e;
       }},
      {"--screenshot-dir", "DIR", "where screenshot writes PNG files (default: .)",
       [](AppOptions& o, const std::string& v) {
         o.screenshot_dir = v;
         return std::string();
       }},
      {"--log", "FILE", "also append the log to FILE (default: standard error only)",
       [](AppOptions& o, const std::string& v) {
         o.log_file = v;
         return std::string();
       }},
      {"--verbose", nullptr, "show every log line (default: warnings and errors only)",
       [](AppOptions& o, const std::string&) {
         o.verbose = true;
         return std::string();
       }},
      {"--master-data-host", "HOST:PORT",
       "master-data server (default: master_data_host of Config/build.json)",
       [](AppOptions& o, const std::string& v) {
         auto colon = v.rfind(':');
         long long port;
         if (colon == std::string::npos || colon == 0) return std::string("expected HOST:PORT");
         auto e = toInt(v.substr(colon + 1), 1, 65535, port);
         if (!e.empty()) return "port " + e;
         if (v.find_first_of("/?#@ \t") != std::string::npos)
           return std::string("expected HOST:PORT");
         o.master_data_host = v;
         return std::string();
       }},
      {"--ca-file", "FILE", "trust this CA file for HTTPS (default: the system's)",
       [](AppOptions& o, const std::string& v) {
         o.ca_file = v;
         return std::string();
       }},
      {"--ads", "fill|nofill", "whether the ad stand-ins fill their ads (default: fill)",
       [](AppOptions& o, const std::string& v) {
         if (v != "fill" && v != "nofill") return std::string("must be fill or nofill");
         o.ads = v;
         return std::string();
       }},
      {"--window", "WxH", "window size in pixels (default: 540x960)",
       [](AppOptions& o, const std::string& v) {
         auto x = v.find('x');
         long long w, h;
         if (x == std::string::npos) return std::string("expected WIDTHxHEIGHT");
         auto e = toInt(v.substr(0, x), 64, 16384, w);
         if (e.empty()) e = toInt(v.substr(x + 1), 64, 16384, h);
         if (!e.empty()) return e;
         o.window_w = static_cast<int>(w);
         o.window_h = static_cast<int>(h);
         return std::string();
       }},
      {"--fullscreen", nullptr, "start full screen (default: windowed)",
       [](AppOptions& o, const std::string&) {
         o.fullscreen = true;
         return std::string();
       }},
      {"--frame-times", "FILE",
       "write each frame's step, draw and present times to FILE (default: none)",
       [](AppOptions& o, const std::string& v) {
         o.frame_times = v;
         return std::string();
       }},
      {"--fixed-step", nullptr,
       "run the window on the virtual clock, frames back to back (default: real time)",
       [](AppOptions& o, const std::string&) {
         o.fixed_step = true;
         return std::string();
       }},
      {"--help", nullptr, "list every option with its default, then exit",
       [](AppOptions& o, const std::string&) {
         o.show_help = true;
         return std::string();
       }},
      {"--version", nullptr, "print the version and the commit, then exit",
       [](AppOptions& o, const std::string&) {
         o.show_version = true;
         return std::string();
       }},
  };
  return kFlags;
}

}  // namespace

std::string usage() {
  std::string out = "usage: sorvane [options]\n\noptions:\n";
  for (const auto& f : flags()) {
    std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
    if (left.size() < 30) left.resize(30, ' ');
    out += left + " " + f.help + "\n";
  }
  out +=
      "\nThe other build settings (ad unit ids, SDK keys, the cross-promotion endpoint, the ad\n"
      "stand-ins' ads_fill_rate and ads_load_latency) are read from Config/build.json in the\n"
      "assets folder.\n";
  return out;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i], value;
    bool inline_value = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inline_value = true;
    }
    const Flag* flag = nullptr;
    for (const auto& f : flags())
      if (a == f.name) flag = &f;
    if (!flag) return {std::nullopt, "unknown option \"" + args[i] + "\""};
    if (flag->arg && !inline_value) {
      if (i + 1 >= args.size())
        return {std::nullopt, std::string(flag->name) + " needs " + flag->arg};
      value = args[++i];
    } else if (!flag->arg && inline_value) {
      return {std::nullopt, std::string(flag->name) + " takes no value"};
    }
    // An empty value would quietly mean the default (or, for --script, no script at all).
    if (flag->arg && value.empty())
      return {std::nullopt,
              std::string(flag->name) + " needs " + flag->arg + ", not an empty value"};
    std::string why = flag->set(o, value);
    if (!why.empty()) return {std::nullopt, std::string(flag->name) + ": " + why};
  }
  return {o, ""};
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
