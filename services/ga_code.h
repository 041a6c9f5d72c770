// Starts the analytics SDK on the first frame with the SDK's own settings.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/analytics_sdk.h"

namespace sorvane {

class GACode : public Component {
 public:
  static void describe(ClassBuilder<GACode>& c);

  void awake() override;
  void start() override;  // logs "###:GA init..." and initialises the SDK

  const AnalyticsSdk& sdk() const { return *sdk_; }

 private:
  std::optional<AnalyticsSdk> sdk_;
};

}  // namespace sorvane
