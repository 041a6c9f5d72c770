/*
 * Keeps instances in a map by key; a new key's null slot is filled once.
 */
#include "sdk/attribution_sdk.h"

namespace sorvane {

AttributionInstance& AttributionSdk::getInstance(const std::string& api_key) {
  auto& slot = instances_[api_key];
  if (!slot) slot = std::make_unique<AttributionInstance>(api_key, *analytics_, *log_);
  return *slot;
}

}  // namespace sorvane
