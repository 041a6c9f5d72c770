// The analytics service: each event is one JSON object per line in the data directory's
// analytics file (time, source, event name, values), so a person can read what was sent.
#pragma once

#include <memory>
#include <string>

#include "engine/value.h"

namespace sorvane {

class DataFolder;
class Log;

class Analytics {
 public:
  // Appends to the file `file` of the folder; a null folder keeps no events.
  Analytics(std::shared_ptr<DataFolder> folder, std::string file, Log& log);
  void event(const std::string& source, const std::string& name,
             const Value& values = Value::object());
  const std::string& path() const { return path_; }
  int count() const { return count_; }

 private:
  std::shared_ptr<DataFolder> folder_;
  std::string file_;
  std::string path_;  // folder and name, for the log
  Log& log_;
  int count_ = 0;
  bool warned_ = false;
};

}  // namespace sorvane
