/*
 * Connects the game's messages to the mediation SDK for a banner, an interstitial and a rewarded
 * ad. awake reads the settings and finds the SDK, start initializes it, and its initialized event
 * then creates the banner, registers the ad handlers and starts the first loads. Readiness and
 * dismissals go back to the controller as flags through tellController. After a dismissal or a
 * failure the ad is loaded again, so that another one can become ready.
 */
#include "ads/max_code.h"

#include "engine/log.h"
#include "engine/world.h"
#include "sdk/ad_network.h"

namespace sorvane {

void MaxCode::describe(ClassBuilder<MaxCode>& c) {
  c.method("banner_show", &MaxCode::banner_show);
  c.method("banner_hide", &MaxCode::banner_hide);
  c.method("interstitial_check", &MaxCode::interstitial_check);
  c.method("interstitial_show", &MaxCode::interstitial_show);
  c.method("reward_check", &MaxCode::reward_check);
  c.method("reward_show", &MaxCode::reward_show);
  // This method and the next are also named as strings in the invoke calls below, so a rename has
  // to keep those in step.
  c.method("LoadInterstitial", &MaxCode::LoadInterstitial);
  c.method("LoadRewardedAd", &MaxCode::LoadRewardedAd);
}

void MaxCode::awake() {
  World& w = world();
  bannerAdUnitId = w.setting("max_banner_ad_unit_id").asString();
  interstitialAdUnitId = w.setting("max_interstitial_ad_unit_id").asString();
  rewardedAdUnitId = w.setting("max_rewarded_ad_unit_id").asString();
  sdk_key_ = w.setting("max_sdk_key").asString();
  AdNetwork::of(w);  // the runner's "ads" verb exists from the scene's creation on
  // The messages use sdk_ without a check, so they rely on awake having run.
  sdk_ = &MediationSdk::of(w);
}

void MaxCode::start() {
  // The handler goes in before initializeSdk, so the event cannot be missed even if it is raised
  // during that call. The key is set before it for the same reason of order.
  sdk_->onSdkInitialized.add(
      this, [this](const MediationSdk::SdkConfiguration& c) { SdkInitializedEvent(c); });
  sdk_->setSdkKey(sdk_key_);
  sdk_->initializeSdk();
}

void MaxCode::onDestroy() {
  // The handlers capture this component and must not outlive it. The check covers a component
  // whose awake never ran.
  if (sdk_) sdk_->removeHandlers(this);
}

void MaxCode::tellController(const char* method, bool flag) {
  world().sendMessage("System/MainProcessCode", method, flag);
}

// --- Messages ---

void MaxCode::banner_show() {
  world().log().info("###:Max:banner_show");
  // The banner is created only in InitializeBannerAds, so this message is meant for the time after
  // the SDK's initialized event.
  sdk_->showBanner(bannerAdUnitId);
}

void MaxCode::banner_hide() {
  world().log().info("###:Max:banner_hide");
  sdk_->hideBanner(bannerAdUnitId);
}

void MaxCode::interstitial_check() {
  world().log().info("###:Max:interstitial_check");
  // A message returns nothing to its sender, so the answer travels back as a message of its own.
  tellController("setInterStitialCheck", sdk_->isInterstitialReady(interstitialAdUnitId));
}

void MaxCode::interstitial_show() {
  world().log().info("###:Max:interstitial_show");
  // Without a ready ad nothing is sent at all, so a sender must not wait for a dismissal that it
  // has not seen announced by the false flag below.
  if (!sdk_->isInterstitialReady(interstitialAdUnitId)) return;
  // Sent before the ad is shown, so that the true from OnInterstitialDismissedEvent comes after it
  // and is the flag that remains.
  tellController("setInterStitialDismissed", false);
  sdk_->showInterstitial(interstitialAdUnitId);
}

void MaxCode::reward_check() {
  world().log().info("###:Max:reward_check");
  tellController("setRewardCheck", sdk_->isRewardedAdReady(rewardedAdUnitId));
}

void MaxCode::reward_show() {
  world().log().info("###:Max:reward_show");
  // Follows the same pattern as interstitial_show: no ad ready, no message.
  if (!sdk_->isRewardedAdReady(rewardedAdUnitId)) return;
  tellController("setRewardDismissed", false);
  sdk_->showRewardedAd(rewardedAdUnitId);
}

void MaxCode::LoadInterstitial() {
  sdk_->loadInterstitial(interstitialAdUnitId);
}

void MaxCode::LoadRewardedAd() {
  sdk_->loadRewardedAd(rewardedAdUnitId);
}

// --- Start-up ---

void MaxCode::SdkInitializedEvent(const MediationSdk::SdkConfiguration& config) {
  (void)config;
  world().log().info("###:Max:SdkInitializedEvent");
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void MaxCode::InitializeBannerAds() {
  world().log().info("###:Max:InitializeBannerAds");
  sdk_->createBanner(bannerAdUnitId, MediationSdk::BannerPosition::BottomCenter);
  sdk_->setBannerBackgroundColor(bannerAdUnitId, Color{0, 0, 0, 1});
}

void MaxCode::InitializeInterstitialAds() {
  world().log().info("###:Max:InitializeInterstitialAds");
  // All interstitial handlers are in place before the first load at the end, so that its result,
  // good or bad, finds a listener.
  sdk_->onInterstitialLoaded.add(this,
                                 [this](const std::string& id) { OnInterstitialLoadedEvent(id); });
  sdk_->onInterstitialLoadFailed.add(
      this, [this](const std::string& id, int code) { OnInterstitialFailedEvent(id, code); });
  sdk_->onInterstitialFailedToDisplay.add(this, [this](const std::string& id, int code) {
    InterstitialFailedToDisplayEvent(id, code);
  });
  sdk_->onInterstitialHidden.add(
      this, [this](const std::string& id) { OnInterstitialDismissedEvent(id); });
  LoadInterstitial();
}

void MaxCode::InitializeRewardedAds() {
  world().log().info("###:Max:InitializeRewardedAds");
  sdk_->onRewardedAdLoaded.add(this,
                               [this](const std::string& id) { OnRewardedAdLoadedEvent(id); });
  sdk_->onRewardedAdLoadFailed.add(
      this, [this](const std::string& id, int code) { OnRewardedAdFailedEvent(id, code); });
  sdk_->onRewardedAdFailedToDisplay.add(this, [this](const std::string& id, int code) {
    OnRewardedAdFailedToDisplayEvent(id, code);
  });
  sdk_->onRewardedAdDisplayed.add(
      this, [this](const std::string& id) { OnRewardedAdDisplayedEvent(id); });
  sdk_->onRewardedAdClicked.add(this,
                                [this](const std::string& id) { OnRewardedAdClickedEvent(id); });
  sdk_->onRewardedAdHidden.add(this,
                               [this](const std::string& id) { OnRewardedAdDismissedEvent(id); });
  // The reward event is listened to, but its handler passes nothing on; the controller acts on the
  // dismissal flag.
  sdk_->onRewardedAdReceivedReward.add(
      this, [this](const std::string& id, const MediationSdk::Reward& r) {
        OnRewardedAdReceivedRewardEvent(id, r);
      });
  LoadRewardedAd();
}

// --- SDK events ---

void MaxCode::OnInterstitialLoadedEvent(const std::string& adUnitId) {
  (void)adUnitId;
}

void MaxCode::OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode) {
  (void)adUnitId;
  (void)errorCode;
  // A failed load is tried again after a delay, since an immediate retry could repeat without
  // pause while no ad is to be had.
  invoke("LoadInterstitial", RELOAD_DELAY);
}

void MaxCode::InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode) {
  (void)adUnitId;
  (void)errorCode;
  // Here the load itself had worked, so a replacement is requested at once instead of after
  // RELOAD_DELAY.
  LoadInterstitial();
}

// The ad unit id stays out of the log: it is a build setting. The kind names the ad instead.
void MaxCode::OnInterstitialDismissedEvent(const std::string& adUnitId) {
  (void)adUnitId;
  world().log().info("###:Max:interstitial_dismissed_event:interstitial");
  // Completes the pair begun with false in interstitial_show. The next ad is requested only after
  // the controller has been told.
  tellController("setInterStitialDismissed", true);
  LoadInterstitial();
}

// A finished load is not announced; the controller learns of it by sending reward_check, which
// asks the SDK at that moment.
void MaxCode::OnRewardedAdLoadedEvent(const std::string& adUnitId) {
  (void)adUnitId;
}

void MaxCode::OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode) {
  (void)adUnitId;
  (void)errorCode;
  // Each further failure comes back here, so the attempts go on at this interval until a load
  // succeeds.
  invoke("LoadRewardedAd", RELOAD_DELAY);
}

void MaxCode::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode) {
  (void)adUnitId;
  (void)errorCode;
  LoadRewardedAd();
}

void MaxCode::OnRewardedAdDisplayedEvent(const std::string& adUnitId) {
  (void)adUnitId;
}

void MaxCode::OnRewardedAdClickedEvent(const std::string& adUnitId) {
  (void)adUnitId;
}

void MaxCode::OnRewardedAdDismissedEvent(const std::string& adUnitId) {
  (void)adUnitId;
  world().log().info("###:Max:reward_dismissed_event:rewarded");
  // Sent on every dismissal, whether or not the SDK has reported a reward.
  tellController("setRewardDismissed", true);
  LoadRewardedAd();
}

// Rewards are granted when the video is dismissed, watched to the end or not.
void MaxCode::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                              const MediationSdk::Reward& reward) {
  (void)adUnitId;
  (void)reward;
}

}  // namespace sorvane
