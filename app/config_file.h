// The player's and the system's settings for `sorvane`: small "key = value" files whose keys are
// the long names of some flags ("master-data-host = example.org:443"). The command line overrides
// them; the user's file overrides the system's.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvane {

struct ConfigEntry {
  std::string key, value;  // "ca-file", "/etc/ssl/ours.pem"
  std::string where;       // "PATH line N", for warnings
};

// The files read, lowest first: /etc/sorvane/config, then $XDG_CONFIG_HOME/sorvane/config
// (~/.config when XDG_CONFIG_HOME is unset or relative). Takes the two variables' values.
std::vector<std::string> configFilePaths(const char* xdg_config_home, const char* home);

// The entries of one file in their order. A missing file is no entry and no warning; a file that
// cannot be read, or a line that is not "key = value", is said on warnings and skipped. Whether
// a key and its value are good is decided where they are applied (parseOptions).
std::vector<ConfigEntry> readConfigFile(const std::string& path, std::ostream& warnings);

// The entries of a file's text; path names it in the warnings.
std::vector<ConfigEntry> parseConfigText(const std::string& text, const std::string& path,
                                         std::ostream& warnings);

// Every file of configFilePaths for this process's environment, lowest first.
std::vector<ConfigEntry> readConfigFiles(std::ostream& warnings);

}  // namespace sorvane
