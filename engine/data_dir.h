// Where a program of the game keeps its files by default: the XDG data folder, else ~/.local/share.
// Header-only, so the development server uses the same rule without linking the engine.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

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

}  // namespace sorvane
