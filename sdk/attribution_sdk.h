// Stand-in for the install-attribution SDK: hands out one instance per API key, as the real
// library does, so every connect for a key goes through the same instance.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/attribution_instance.h"

namespace sorvane {

class Analytics;
class Log;

class AttributionSdk {
 public:
  AttributionSdk(Analytics& analytics, Log& log) : analytics_(&analytics), log_(&log) {}

  AttributionInstance& getInstance(const std::string& api_key);  // created on first request

 private:
  Analytics* analytics_;
  Log* log_;
  std::map<std::string, std::unique_ptr<AttributionInstance>> instances_;
};

}  // namespace sorvane
