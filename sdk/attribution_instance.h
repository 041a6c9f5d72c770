// One connection of the install-attribution stand-in, made for one API key. Connecting records an
// app open in the analytics file; the key itself is never written anywhere.
#pragma once

#include <string>

namespace sorvane {

class Analytics;
class Log;

class AttributionInstance {
 public:
  AttributionInstance(std::string api_key, Analytics& analytics, Log& log);

  // Reports an app open; refused (logged, recorded) when the key is not a well-formed key.
  void connect();
  int connections() const { return connections_; }  // accepted connects
  bool keyValid() const { return key_valid_; }

  // A key as the attribution service issues them: 32 upper-case letters and digits.
  static bool isWellFormedKey(const std::string& key);

 private:
  std::string api_key_;
  Analytics* analytics_;
  Log* log_;
  bool key_valid_;
  int connections_ = 0;
};

}  // namespace sorvane
