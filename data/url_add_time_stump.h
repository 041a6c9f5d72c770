// Appends a time-stamp query to an address so that caches between the game and the server never
// answer a request with an old copy.
#pragma once

#include <ctime>
#include <string>

namespace sorvane {

class URLAddTimeStump {
 public:
  // str + ("&" if str has a "?", else "?") + "t=" + the device's local time as yyyyMMddHHmmss.
  static std::string urlAddTimeStump(const std::string& str);
  static std::string urlAddTimeStump(const std::string& str, const std::tm& local_time);
};

}  // namespace sorvane
