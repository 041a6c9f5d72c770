// Connects the install-attribution SDK on the first frame and again on every return to the
// foreground. Its API key is the build setting "attribution_api_key" and is never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/attribution_sdk.h"

namespace sorvane {

class TenjinCode : public Component {
 public:
  static void describe(ClassBuilder<TenjinCode>& c);

  void awake() override;               // reads the API key
  void start() override;               // connect
  void onPause(bool paused) override;  // connect on resume; nothing on pause

  int connections() const { return instance_ ? instance_->connections() : 0; }  // accepted

 private:
  void connect(std::string_view hook);

  std::optional<AttributionSdk> sdk_;
  AttributionInstance* instance_ = nullptr;  // the key's instance, from the first connect
  std::string apiKey;                        // not a dumped field: the dump is printed
};

}  // namespace sorvane
