/*
 * Turns the command line's options into what a world needs to start: the assets directory, the
 * data directory, the merged settings and the parsed script. Explicit options win over files found
 * on disk, and those over built-in defaults. The script readers report problems on standard error
 * and return false, leaving it to the caller to stop.
 */
#include "app/app.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/register.h"
#include "engine/data_dir.h"

namespace fs = std::filesystem;

namespace sorvane {

std::string programDir(const std::string& argv0) {
  std::error_code ec;
  // The link names the running binary even when it was started through PATH, where argv0 may be a
  // bare name; argv0 serves only if the link cannot be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path().string();
}

std::string findAssetsDir(const AppOptions& o, const std::string& argv0) {
  if (!o.assets_dir.empty()) return o.assets_dir;
  std::error_code ec;
  const fs::path dir = programDir(argv0);
  // For a program in /opt/x/bin this tries /opt/x/bin/assets, then /opt/x/share/sorvane. A
  // directory counts only if it contains Scenes.
  for (const fs::path& p : {dir / "assets", dir.parent_path() / "share" / "sorvane"})
    if (fs::exists(p / "Scenes", ec)) return p.string();
#ifdef SORVANE_FALLBACK_ASSETS
  return SORVANE_FALLBACK_ASSETS;  // a build tree's run, with the source tree's assets
#else
  // Returned although no Scenes was found there, so a result does not prove that the assets exist.
  return (dir.parent_path() / "share" / "sorvane").string();
#endif
}

std::string findWindowIcon(const std::string& assets_dir) {
  fs::path assets = fs::path(assets_dir).lexically_normal();
  // A trailing slash leaves an empty file name, and parent_path would then only strip the slash
  // instead of going up to the directory beside the assets.
  if (!assets.has_filename()) assets = assets.parent_path();  // "assets/"
  std::error_code ec;
  for (const fs::path& p : {assets.parent_path() / "icons/hicolor/128x128/apps/sorvane.png",
                            assets.parent_path() / "packaging/icons/sorvane-128.png"})
    if (fs::is_regular_file(p, ec)) return p.string();
  return "";
}

std::string defaultDataDir() {
  const std::string dir = userDataDir("sorvane");
  return dir.empty() ? "sorvane-data" : dir;
}

WorldOptions makeWorldOptions(const AppOptions& o, const std::string& assets_dir) {
  WorldOptions w;
  w.assets_dir = assets_dir;
  w.data_dir = o.data_dir.empty() ? defaultDataDir() : o.data_dir;
  w.seed = o.seed;
  // Headless runs and fixed_step both get steps of 1/60 s; otherwise 0 is passed.
  w.fixed_dt = o.headless || o.fixed_step ? 1.0 / 60.0 : 0.0;
  w.log_file = o.log_file;
  w.verbose_log = o.verbose;
  // Build settings from the assets, then the command line over them.
  std::ifstream in(assets_dir + "/Config/build.json");
  // A missing file is passed over silently; one that does not hold a JSON object draws a warning.
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = parseJson(ss.str());
    if (parsed.value && parsed.value->isObject()) {
      w.settings = *parsed.value;
    } else {
      std::cerr << "warning: " << assets_dir
                << "/Config/build.json is not a JSON object; using defaults\n";
    }
  }
  if (!o.master_data_host.empty()) w.settings.set("master_data_host", o.master_data_host);
  if (!o.ca_file.empty()) w.settings.set("ca_file", o.ca_file);
  if (!o.ads.empty()) w.settings.set("ads", o.ads);
  // Read after the overrides, so it holds the command line's value if there is one and the build
  // setting otherwise.
  w.ca_file = w.settings["ca_file"].asString();
  return w;
}

bool readScript(const std::string& path, std::string& out) {
  std::ifstream file;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) {
      std::cerr << "sorvane: --script: cannot read " << path << "\n";
      return false;
    }
  }
  std::istream& in = path == "-" ? std::cin : file;
  // One byte past the cap is read, never the rest: a stream may not end at all.
  out.assign(kMaxScriptBytes + 1, '\0');
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<size_t>(in.gcount()));
  // A script shorter than the buffer sets the stream's fail and end bits, which is the normal
  // case; only bad means a real read error.
  if (in.bad()) {
    std::cerr << "sorvane: --script: cannot read " << path << "\n";
    return false;
  }
  // A script of exactly the cap passes; the one extra byte requested above is what reveals a
  // longer one.
  if (out.size() > kMaxScriptBytes) {
    std::cerr << "sorvane: --script: " << (path == "-" ? "standard input" : path)
              << " is larger than the " << (kMaxScriptBytes >> 20) << " MiB a script may be\n";
    return false;
  }
  return true;
}

bool loadScript(const AppOptions& o, ScriptParse& out) {
  std::string text;
  // Without a script the empty text is still parsed, so out is set in that case too.
  if (!o.script.empty() && !readScript(o.script, text)) return false;
  out = parseScript(text);
  if (out.error_line) {
    std::cerr << "script line " << out.error_line << ": " << out.error << "\n";
    return false;
  }
  return true;
}

void registerAllComponents(ComponentRegistry& registry) {
  registerEngineComponents(registry);
  registerGameComponents(registry);
}

}  // namespace sorvane
