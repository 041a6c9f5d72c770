/*
 * Counts events and, when a path is set, appends each one to the file as a line of JSON. The file
 * is opened and closed for each event, so no handle is held between calls.
 */
#include "engine/analytics.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/log.h"

namespace sorvane {

void Analytics::event(const std::string& source, const std::string& name, const Value& values) {
  // Counted before the path check, so events that are not written count too.
  ++count_;
  if (path_.empty()) return;
  Value line = Value::object();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Seconds since the epoch with a millisecond fraction: 1500 ms becomes 1.5.
  line.set("time",
           static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) /
               1000.0);
  line.set("source", source);
  line.set("event", name);
  line.set("values", values);
  // The error code keeps a failure here from throwing; fopen below then reports it.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  std::FILE* f = std::fopen(path_.c_str(), "a");
  if (!f) {
    if (!warned_) log_.warning("analytics: cannot append to " + path_);
    warned_ = true;
    return;
  }
  std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace sorvane
