/*
 * Checks an API key once, at construction, and turns each connect into one analytics event:
 * "connect" with a running number, or "connect_refused" with a reason.
 */
#include "sdk/attribution_instance.h"

#include "engine/analytics.h"
#include "engine/log.h"

namespace sorvane {

namespace {
constexpr const char* kSource = "attribution_sdk";
constexpr size_t kKeyLength = 32;
}  // namespace

// key_valid_ is computed from the member, not the moved-from parameter, so api_key_ must stay
// declared before it.
AttributionInstance::AttributionInstance(std::string api_key, Analytics& analytics, Log& log)
    : api_key_(std::move(api_key)),
      analytics_(&analytics),
      log_(&log),
      key_valid_(isWellFormedKey(api_key_)) {}

bool AttributionInstance::isWellFormedKey(const std::string& key) {
  if (key.size() != kKeyLength) return false;
  for (char ch : key)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  return true;
}

void AttributionInstance::connect() {
  Value values = Value::object();
  if (!key_valid_) {
    // The key stays out of the message: a half-right key is still a secret.
    log_->warning("attribution sdk: API key missing or malformed; connect dropped");
    values.set("reason", "api key missing or malformed");
    analytics_->event(kSource, "connect_refused", values);
    return;
  }
  // Counted before recording, so the first accepted connect reports 1; refusals leave the count
  // alone.
  ++connections_;
  values.set("connection", connections_);
  analytics_->event(kSource, "connect", values);
}

}  // namespace sorvane
