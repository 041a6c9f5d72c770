// The stand-in for the ad-mediation SDK: initialisation with an SDK key, bottom banners,
// interstitials and rewarded videos with their events. Full-screen ads are overlays that take
// every touch until their close control is tapped. One per world; events run on the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "sdk/ad_event.h"

namespace sorvane {

class AdOverlay;
class AdView;
class World;

class MediationSdk : public Component {
 public:
  struct SdkConfiguration {
    bool consentDialogRequired = false;
    std::string countryCode = "ZZ";  // unknown
  };
  struct Reward {
    std::string label = "coins";
    int amount = 1;
  };
  enum class BannerPosition { BottomCenter };

  static constexpr int ERROR_NOT_READY = -24;   // show of an ad that is not loaded
  static constexpr int ERROR_DISPLAY = -23;     // the platform refused to present it
  static constexpr float BANNER_RETRY = 10.0f;  // seconds between banner loads after a failure

  static void describe(ClassBuilder<MediationSdk>& c);
  static MediationSdk& of(World& world);  // the world's one SDK, created on first use

  void update() override;  // initialisation, load answers, queued events
  void onDestroy() override;

  // --- Initialisation ---
  AdEvent<const SdkConfiguration&> onSdkInitialized;
  void setSdkKey(const std::string& key);
  void initializeSdk();
  bool isInitialized() const { return initialized_; }

  // --- Banners: created hidden; a show or hide before creation applies once it exists ---
  void createBanner(const std::string& adUnitId, BannerPosition position);
  void setBannerBackgroundColor(const std::string& adUnitId, Color color);
  void showBanner(const std::string& adUnitId);
  void hideBanner(const std::string& adUnitId);

  // --- Interstitials ---
  AdEvent<const std::string&> onInterstitialLoaded;
  AdEvent<const std::string&, int> onInterstitialLoadFailed;
  AdEvent<const std::string&, int> onInterstitialFailedToDisplay;
  AdEvent<const std::string&> onInterstitialHidden;
  void loadInterstitial(const std::string& adUnitId);
  bool isInterstitialReady(const std::string& adUnitId) const;
  void showInterstitial(const std::string& adUnitId);

  // --- Rewarded videos ---
  AdEvent<const std::string&> onRewardedAdLoaded;
  AdEvent<const std::string&, int> onRewardedAdLoadFailed;
  AdEvent<const std::string&, int> onRewardedAdFailedToDisplay;
  AdEvent<const std::string&> onRewardedAdDisplayed;
  AdEvent<const std::string&> onRewardedAdClicked;
  AdEvent<const std::string&> onRewardedAdHidden;
  AdEvent<const std::string&, const Reward&> onRewardedAdReceivedReward;
  void loadRewardedAd(const std::string& adUnitId);
  bool isRewardedAdReady(const std::string& adUnitId) const;
  void showRewardedAd(const std::string& adUnitId);

  // --- Stand-in controls (tests and the runner's "ads" verb) ---
  void removeHandlers(const void* owner);  // every event's handlers of that owner
  void dismissShowing();                   // closes the showing full-screen ad; none: nothing
  void expireLoadedAds();                  // loaded full-screen ads that are not showing go
  bool failNextDisplay = false;            // the next show reports a display failure
  std::function<void(const std::string& call)> onCall;  // sees "loadInterstitial", ...
  std::string showing() const;      // "interstitial", "rewarded" or "" (nothing full-screen)
  std::string bannerState() const;  // the first banner's AdView state, or "none"
  const AdOverlay* overlay() const { return overlay_; }

 private:
  enum class Kind { Interstitial, Rewarded };
  struct FullScreenAd {
    enum class State { Empty, Loading, Ready, Showing };
    State state = State::Empty;
    float wait = 0;  // seconds of real time until the load answer
  };
  struct Banner {
    AdView* view = nullptr;
    bool wantShown = false;
    Color background{0, 0, 0, 0};
  };

  void load(Kind kind, const std::string& adUnitId);
  bool ready(Kind kind, const std::string& adUnitId) const;
  void show(Kind kind, const std::string& adUnitId);
  void answer(Kind kind, const std::string& adUnitId, FullScreenAd& ad);
  void later(std::function<void()> event) { queued_.push_back(std::move(event)); }
  void note(const std::string& call) const;
  std::map<std::string, FullScreenAd>& ads(Kind kind);
  const std::map<std::string, FullScreenAd>& ads(Kind kind) const;

  std::string key_;
  bool initializing_ = false;
  bool initialized_ = false;
  float init_wait_ = 0;
  std::map<std::string, FullScreenAd> interstitials_;
  std::map<std::string, FullScreenAd> rewarded_;
  std::map<std::string, Banner> banners_;
  std::vector<std::function<void()>> queued_;  // events for the next update
  AdOverlay* overlay_ = nullptr;
  std::string overlay_unit_;
  Kind overlay_kind_ = Kind::Interstitial;
};

}  // namespace sorvane
