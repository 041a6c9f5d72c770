/*
 * Marks the SDK as initialised and records an init event through the analytics object it was
 * given.
 */
#include "sdk/analytics_sdk.h"

#include "engine/analytics.h"

namespace sorvane {

void AnalyticsSdk::initWithDefaults() {
  initialized_ = true;
  Value values = Value::object();
  values.set("settings", "defaults");
  analytics_->event("analytics_sdk", "init", values);
}

}  // namespace sorvane
