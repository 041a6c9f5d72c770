/*
 * Splits the work in two: one overload reads the clock, the other formats a given time, so equal
 * inputs give equal output there.
 */
#include "data/url_add_time_stump.h"

#include <cstdio>

namespace sorvane {

std::string URLAddTimeStump::urlAddTimeStump(const std::string& str) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return urlAddTimeStump(str, local);
}

std::string URLAddTimeStump::urlAddTimeStump(const std::string& str, const std::tm& t) {
  char stamp[80];  // room for any int fields, so nothing is cut
  // tm_year counts from 1900 and tm_mon from 0; 5 March 2024, 07:08:09 gives 20240305070809.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const char* separator = str.find('?') != std::string::npos ? "&" : "?";
  return str + separator + "t=" + stamp;
}

}  // namespace sorvane
