/*
 * Turns the settings files into one flat list of key/value entries, lowest priority first. The
 * paths come from the environment, each file is read whole under a size limit, and its text is
 * then split into lines and entries. Problems go to the warnings stream and cost only the line or
 * file concerned, so reading settings never stops the start. Keys are not checked or deduplicated
 * here.
 */
#include "app/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

namespace sorvane {

namespace {

constexpr size_t kMaxConfigBytes = 64 * 1024;  // a settings file is a few lines

// Dropping "\r" as well lets a file with CRLF line ends parse like any other, since getline
// removes only the "\n".
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The whole file, or why not. Opened without blocking (a FIFO placed there would hang the
// start) and read only when it is a plain file of sensible size.
bool readSmallFile(const std::string& path, std::string& text, std::string& why, bool& missing) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either; the
    // caller stays silent about both.
    missing = errno == ENOENT || errno == ENOTDIR;
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) why = "not a regular file";
  if (ok && static_cast<size_t>(st.st_size) > kMaxConfigBytes) {
    ok = false;
    why = "larger than " + std::to_string(kMaxConfigBytes / 1024) + " KiB";
  }
  char buffer[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Checked again while reading because the size from fstat may be out of date if the file
    // grows. On failure text can hold a partial file, which the caller must not parse.
    if (text.size() > kMaxConfigBytes) {
      why = "larger than " + std::to_string(kMaxConfigBytes / 1024) + " KiB";
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::vector<std::string> configFilePaths(const char* xdg_config_home, const char* home) {
  std::vector<std::string> paths = {"/etc/sorvane/config"};
  if (xdg_config_home && *xdg_config_home == '/')
    paths.push_back(std::string(xdg_config_home) + "/sorvane/config");
  else if (home && *home)
    paths.push_back(std::string(home) + "/.config/sorvane/config");
  return paths;
}

std::vector<ConfigEntry> parseConfigText(const std::string& text, const std::string& path,
                                         std::ostream& warnings) {
  std::vector<ConfigEntry> entries;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counts blank and comment lines too, so the number matches what an editor shows.
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + " line " + std::to_string(number);
    const auto eq = line.find('=');
    // Splits at the first "=" only: "a = b=c" gives key "a" and value "b=c". Without "=" both stay
    // empty and the check below rejects the line.
    ConfigEntry entry{eq == std::string::npos ? "" : trim(line.substr(0, eq)),
                      eq == std::string::npos ? "" : trim(line.substr(eq + 1)), where};
    if (entry.key.empty() || entry.value.empty()) {
      warnings << "sorvane: " << where << ": expected \"key = value\"; skipped\n";
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<ConfigEntry> readConfigFile(const std::string& path, std::ostream& warnings) {
  std::string text, why;
  bool missing = false;
  if (!readSmallFile(path, text, why, missing)) {
    if (!missing) warnings << "sorvane: cannot read " << path << " (" << why << "); skipped\n";
    return {};
  }
  return parseConfigText(text, path, warnings);
}

std::vector<ConfigEntry> readConfigFiles(std::ostream& warnings) {
  std::vector<ConfigEntry> all;
  for (const std::string& path :
       configFilePaths(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
    for (ConfigEntry& e : readConfigFile(path, warnings)) all.push_back(std::move(e));
  }
  return all;
}

}  // namespace sorvane
