// The bridge to the banner ad SDK's bottom banner, used when the master data picks this SDK for
// the banner. Reached by messages on the object "AdMobBannerCode"; sends nothing back.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class AdView;

class AdMobBannerCode : public Component {
 public:
  static void describe(ClassBuilder<AdMobBannerCode>& c);

  void awake() override;  // the ad unit id from the build settings
  void onDestroy() override;

  // --- Messages ---
  void init();  // a new bottom banner, loading, hidden
  void show();
  void hide();
  void destroy();

  void HandleOnAdLeavingApplication();

  AdView* bannerView = nullptr;  // none until init

 private:
  std::string ad_unit_id_;  // a build setting; never logged
};

}  // namespace sorvane
