// The analytics service: each event is one JSON object per line in the data directory's
// analytics file (time, source, event name, values), so a person can read what was sent.
#pragma once

#include <string>

#include "engine/value.h"

namespace sorvane {

class Log;

class Analytics {
 public:
  Analytics(std::string path, Log& log) : path_(std::move(path)), log_(log) {}  // empty: not kept
  void event(const std::string& source, const std::string& name,
             const Value& values = Value::object());
  const std::string& path() const { return path_; }
  int count() const { return count_; }

 private:
  std::string path_;
  Log& log_;
  int count_ = 0;
  bool warned_ = false;
};

}  // namespace sorvane
