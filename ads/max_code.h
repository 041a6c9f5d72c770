// The bridge to the ad-mediation SDK: the bottom banner, the interstitial and the rewarded video.
// Reached by messages on the object "MaxCode"; answers "System/MainProcessCode" the same way, and
// keeps one interstitial and one video loaded by reloading after every dismissal and failure.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/ad_mediation_sdk.h"

namespace sorvane {

class MaxCode : public Component {
 public:
  static constexpr float RELOAD_DELAY = 3.0f;  // seconds after a load failure, scaled clock

  static void describe(ClassBuilder<MaxCode>& c);

  void awake() override;  // the ad unit ids from the build settings
  void start() override;  // registers the initialisation handler, sets the key, initialises
  void onDestroy() override;

  // --- Messages ---
  void banner_show();
  void banner_hide();
  void interstitial_check();
  void interstitial_show();
  void reward_check();
  void reward_show();

  // --- Delayed calls ---
  void LoadInterstitial();
  void LoadRewardedAd();

  // --- SDK handlers ---
  void SdkInitializedEvent(const MediationSdk::SdkConfiguration& config);
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                       const MediationSdk::Reward& reward);

  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();

  // Build settings; none of them is ever logged.
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;

 private:
  void tellController(const char* method, bool flag);
  MediationSdk* sdk_ = nullptr;
  std::string sdk_key_;
};

}  // namespace sorvane
