// Where a program of the game keeps its files by default: the XDG data folder, else ~/.local/share,
// and how such folders are made. Header-only, so the development server uses the same rules
// without linking the engine.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace sorvane {

// "$XDG_DATA_HOME/<name>" when that is an absolute path (a relative one is invalid and ignored),
// else "$HOME/.local/share/<name>"; "" when neither is usable.
inline std::string userDataDir(std::string_view name) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
    return std::string(x) + "/" + std::string(name);
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/" + std::string(name);
  return {};
}

// Makes dir and each missing folder above it readable by the player only (0700): saves and keys
// live there. Folders that exist are left as they are. True when dir is a folder afterwards.
inline bool makePrivateDirectories(const std::string& dir, std::error_code& ec) {
  ec.clear();
  std::filesystem::path partial;
  for (const auto& part : std::filesystem::path(dir)) {
    partial /= part;
    if (part.empty() || partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
  }
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace sorvane
