// Starts the social SDK on the first frame and again on every return to the foreground, asking it
// for one app-activation event each time.
#pragma once

#include <functional>
#include <optional>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/social_sdk.h"

namespace sorvane {

class FacebookCode : public Component {
 public:
  static void describe(ClassBuilder<FacebookCode>& c);

  void awake() override;
  void start() override;               // Init
  void onPause(bool paused) override;  // Init on resume; nothing on pause

  // Activates at once when the SDK is up, otherwise initialises it with a completion handler
  // that activates when the initialisation ends.
  void Init();

  SocialSdk& sdk() { return *sdk_; }
  const SocialSdk& sdk() const { return *sdk_; }

 private:
  std::optional<SocialSdk> sdk_;
  std::function<void()> initCallback;  // the completion handler, made on first use
};

}  // namespace sorvane
