/*
 * Records each SDK call as an analytics event and runs the completion handler inside init itself.
 */
#include "sdk/social_sdk.h"

#include "engine/analytics.h"

namespace sorvane {

namespace {
constexpr const char* kSource = "social_sdk";
}

void SocialSdk::init(const std::function<void()>& on_done) {
  analytics_->event(kSource, "init");
  // Set before the handler runs, so the handler already sees an initialised SDK.
  initialized_ = true;
  if (on_done) on_done();
}

void SocialSdk::activateApp() {
  ++activations_;
  Value values = Value::object();
  values.set("activation", activations_);
  analytics_->event(kSource, "activate_app", values);
}

}  // namespace sorvane
