// The mediation bridge and the two banner bridges over the SDK stand-ins: answers inside the
// send, the reward exchange, dismissals before reloads, the reload rules, the banner slots, the
// full-screen overlay that takes every touch, the runner's "ads" verb, and ids kept out of logs.
#include <gtest/gtest.h>

#include <cmath>

#include "ad_fixture.h"
#include "engine/world.h"

namespace sorvane {
namespace {

using test::AdGame;
using IC = InputCode;

// Nothing is loaded before the SDK reports its start; then banner, interstitial and video are
// set up in that order, each kind loading once its handlers are in place.
TEST(AdBridges, StartUpWaitsForTheSdkThenSetsUpEachKindInOrder) {
  AdGame g;
  // At 60 frames a second, the first 20 frames reach 0.33 s, short of this half second, and the
  // next 20 reach 0.67 s, past it.
  g.network->init_latency = 0.5f;
  std::vector<std::pair<std::string, std::string>> calls;  // each load, with the last Max line
  // Searches from the newest line back, so each load is paired with the set-up step logged last
  // before it. That proves the order between log lines and SDK calls, which two separate lists
  // could not.
  auto lastMaxLine = [&] {
    for (auto it = g.log().lines().rbegin(); it != g.log().lines().rend(); ++it)
      if (it->text.rfind("###:Max:", 0) == 0) return it->text;
    return std::string();
  };
  g.mediation->onCall = [&](const std::string& call) { calls.emplace_back(call, lastMaxLine()); };
  g.tw.frames(20);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(g.log().contains("###:Max:"));
  g.tw.frames(20);
  std::vector<std::string> max_lines;
  for (const auto& l : g.log().lines())
    if (l.text.rfind("###:Max:", 0) == 0) max_lines.push_back(l.text);
  EXPECT_EQ(max_lines, (std::vector<std::string>{
                           "###:Max:SdkInitializedEvent", "###:Max:InitializeBannerAds",
                           "###:Max:InitializeInterstitialAds", "###:Max:InitializeRewardedAds"}));
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{
                       {"loadInterstitial", "###:Max:InitializeInterstitialAds"},
                       {"loadRewardedAd", "###:Max:InitializeRewardedAds"}}));
  EXPECT_EQ(g.mediation->bannerState(), "hidden") << "created, not shown until banner_show";
}

// No frame runs between a send and the check of its flag, so an answer that came a frame later
// would fail here.
TEST(AdBridges, ChecksAreAnsweredInsideTheSend) {
  for (bool fill : {true, false}) {
    AdGame g;
    g.network->setFill(fill);
    g.boot();
    // Each flag starts as the opposite of the expected answer, so a bridge that never wrote it
    // could not pass.
    g.main->max_reward_check = !fill;
    g.main->max_interstitial_check = !fill;
    g.tw->sendMessage("MaxCode", "reward_check");
    EXPECT_EQ(g.main->max_reward_check, fill);
    g.tw->sendMessage("MaxCode", "interstitial_check");
    EXPECT_EQ(g.main->max_interstitial_check, fill);
    EXPECT_EQ(g.log().count("###:Max:reward_check"), 1);
    EXPECT_EQ(g.log().count("###:Max:interstitial_check"), 1);
  }
}

TEST(AdBridges, AShowWithNothingLoadedChangesNothing) {
  AdGame g;
  g.network->setFill(false);
  g.boot();
  // A show that goes ahead clears these flags, so finding them still true afterwards means the
  // exchange stopped before that point.
  g.main->max_reward_dismissed = true;
  g.main->max_interstitial_dismissed = true;
  std::vector<std::string> calls;
  g.mediation->onCall = [&](const std::string& call) { calls.push_back(call); };
  g.main->checkAndShowReward();
  g.main->checkAndShowInterStitial();
  g.tw.frames(2);
  EXPECT_TRUE(g.main->max_reward_dismissed);
  EXPECT_TRUE(g.main->max_interstitial_dismissed);
  EXPECT_EQ(g.mediation->showing(), "");
  EXPECT_TRUE(calls.empty()) << calls.front();  // no show is even attempted
  // The request is logged even though no call reaches the SDK.
  EXPECT_EQ(g.log().count("###:Max:reward_show"), 1);
}

// The whole exchange as a screen runs it, closing the video before its end.
TEST(AdBridges, ADismissedVideoIsReportedBeforeTheNextLoad) {
  AdGame g;
  g.boot();
  g.tw->sendMessage("MaxCode", "reward_check");
  ASSERT_TRUE(g.main->max_reward_check);
  g.main->max_reward_dismissed = true;
  g.main->checkAndShowReward();
  EXPECT_FALSE(g.main->max_reward_dismissed);
  EXPECT_EQ(g.mediation->showing(), "rewarded");

  // Installed after the show, so the list holds only what the dismissal causes. Recording the flag
  // inside the callback is what proves the order: a load made before the report would be stored
  // with false.
  std::vector<std::pair<std::string, bool>> calls;  // each call, with the flag as it was then
  g.mediation->onCall = [&](const std::string& call) {
    calls.emplace_back(call, g.main->max_reward_dismissed);
  };
  int rewards = 0;
  g.mediation->onRewardedAdReceivedReward.add(
      &rewards, [&](const std::string&, const MediationSdk::Reward&) { ++rewards; });
  g.tw.frames(60);  // a second of a fifteen-second video
  EXPECT_FALSE(g.main->max_reward_dismissed);
  g.tw.tap("AdSdkClose");
  EXPECT_TRUE(g.main->max_reward_dismissed);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(g.mediation->showing(), "");
  // Exactly one call: the reload, made while the flag was already true.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(std::string("loadRewardedAd"), true));
  EXPECT_EQ(g.log().count("###:Max:reward_dismissed_event:rewarded"), 1);
  // The reload was only requested inside the tap; a frame passes before the check asks whether it
  // has arrived.
  g.tw.frames(1);
  g.tw->sendMessage("MaxCode", "reward_check");
  EXPECT_TRUE(g.main->max_reward_check) << "reloaded";
}

// Watching to the end and dismissing are separate events, and the game's flag follows the second.
// A screen that waits for max_reward_dismissed therefore goes on only once the ad has left.
TEST(AdBridges, AWatchedVideoGrantsNothingUntilItIsDismissed) {
  AdGame g;
  g.boot();
  g.main->checkAndShowReward();
  ASSERT_EQ(g.mediation->showing(), "rewarded");
  // The frames in the whole video, plus two to spare so rounding cannot leave it just short of its
  // end.
  g.tw.frames(static_cast<int>(g.network->video_length * 60) + 2);
  ASSERT_TRUE(g.mediation->overlay()->completed());
  EXPECT_FALSE(g.main->max_reward_dismissed);
  EXPECT_EQ((*g.tw->verb("ads"))({"dismiss"}), "");
  EXPECT_TRUE(g.main->max_reward_dismissed);
}

// Uses the runner's verb instead of a tap on the close control; both ways of closing must lead to
// the same report and reload.
TEST(AdBridges, InterstitialDismissalIsReportedAndReloaded) {
  AdGame g;
  g.boot();
  g.main->checkAndShowInterStitial();
  EXPECT_FALSE(g.main->max_interstitial_dismissed);
  EXPECT_EQ(g.mediation->showing(), "interstitial");
  const World::Verb* ads = g.tw->verb("ads");
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ((*ads)({"dismiss"}), "");
  EXPECT_TRUE(g.main->max_interstitial_dismissed);
  // Still one after the dismissal; the second dismiss below has no ad to act on.
  EXPECT_EQ(g.log().count("###:Max:interstitial_dismissed_event:interstitial"), 1);
  EXPECT_EQ((*ads)({"dismiss"}), "") << "nothing showing: nothing happens";
  g.tw.frames(1);
  EXPECT_TRUE(g.mediation->isInterstitialReady(g.max->interstitialAdUnitId));
}

// Load failures retry after 3 s each, for ever; a failure to display reloads at once.
TEST(AdBridges, LoadFailuresRetryThreeSecondsAfterEachFailure) {
  AdGame g;
  g.network->setFill(false);
  // World times of the interstitial loads only; the rewarded ad retries on its own, so mixing the
  // two would spoil the gaps.
  std::vector<double> loads;
  g.mediation->onCall = [&](const std::string& call) {
    if (call == "loadInterstitial") loads.push_back(g.tw->time().time);
  };
  // Enough for the first load and for its failure, which comes a frame later and schedules the
  // retries checked below.
  g.tw.frames(2);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_TRUE(g.max->isInvoking("LoadInterstitial"));
  EXPECT_TRUE(g.max->isInvoking("LoadRewardedAd"));
  while (g.tw->time().time < 7.5) g.tw.frames(1);
  ASSERT_EQ(loads.size(), 3u);
  // The expected gap is 3 s plus one frame, about 3.017 s, with a frame and a half of tolerance
  // because time moves in whole frames.
  for (size_t i = 1; i < loads.size(); ++i)  // the failure comes a frame after each load
    EXPECT_NEAR(loads[i] - loads[i - 1], 3.0 + 1.0 / 60, 1.5 / 60) << i;

  // Nothing is asked to load here. The retry already pending runs near 9.05 s and now succeeds, so
  // by 11 s the ad is ready and no further retry is scheduled.
  g.network->setFill(true);
  while (g.tw->time().time < 11) g.tw.frames(1);
  EXPECT_TRUE(g.mediation->isInterstitialReady(g.max->interstitialAdUnitId));
  EXPECT_FALSE(g.max->isInvoking("LoadInterstitial"));
}

// Ads dropped by a "nofill" come back once the network fills again: the network fetches them
// anew, the failure reaches the bridge and its retry rule loads them when ads fill.
TEST(AdBridges, AdsDroppedWhileNothingFillsComeBackWhenAdsFillAgain) {
  AdGame g;
  g.tw.frames(30);
  ASSERT_TRUE(g.mediation->isRewardedAdReady(g.max->rewardedAdUnitId));
  g.network->setFill(false);
  // Checked with no frame in between: the loaded ad is gone as soon as filling stops.
  EXPECT_FALSE(g.mediation->isRewardedAdReady(g.max->rewardedAdUnitId));
  while (g.tw->time().time < 2) g.tw.frames(1);
  // A retry pending at 2 s is due within 3 s, so by 5 s at the latest; waiting until 6 s leaves
  // time for the load itself.
  EXPECT_TRUE(g.max->isInvoking("LoadRewardedAd"));
  g.network->setFill(true);
  while (g.tw->time().time < 6) g.tw.frames(1);
  EXPECT_TRUE(g.mediation->isRewardedAdReady(g.max->rewardedAdUnitId));
  EXPECT_TRUE(g.mediation->isInterstitialReady(g.max->interstitialAdUnitId));
}

// Unlike a failed load, a failed display does not wait 3 s, and it is not reported to the game as
// a dismissal.
TEST(AdBridges, AFailureToDisplayReloadsAtOnce) {
  AdGame g;
  g.boot();
  std::vector<std::string> calls;
  g.mediation->onCall = [&](const std::string& call) { calls.push_back(call); };
  g.mediation->failNextDisplay = true;
  g.main->checkAndShowReward();
  EXPECT_FALSE(g.main->max_reward_dismissed);
  g.tw.frames(1);
  // The exact list matters: one attempt to show, then one load, with no second try at showing.
  EXPECT_EQ(calls, (std::vector<std::string>{"showRewardedAd", "loadRewardedAd"}));
  EXPECT_EQ(g.mediation->showing(), "");
  // The reload was made directly, so no delayed one may be left that would load again later.
  EXPECT_FALSE(g.max->isInvoking("LoadRewardedAd"));
}

// Whatever the full-screen ad covers gets no touch; only its close control answers.
TEST(AdBridges, TheFullScreenAdTakesEveryTouch) {
  AdGame g;
  g.boot();
  g.main->showConfigPopup();
  g.tw.frames(30);  // slid in
  g.main->checkAndShowInterStitial();
  // tap finds the button by name and touches its centre whether or not something covers it, so the
  // touch does land on the ad.
  g.tw.tap("INPUT_BUTTON_CLOSE");
  // One more frame for the main loop to act on an input, had one got through.
  g.tw.frames(1);
  EXPECT_TRUE(g.main->popup_config);
  EXPECT_EQ(g.mediation->showing(), "interstitial");
  g.tw.tap("AdSdkClose");
  EXPECT_EQ(g.mediation->showing(), "");
  // The same tap now closes the popup, which shows that the ad, not a wrong position, stopped the
  // first one.
  g.tw.tap("INPUT_BUTTON_CLOSE");
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_config);
}

// A show that comes too early is remembered: after the same boot without it, the banner would be
// created hidden.
TEST(AdBridges, MediationBannerFollowsShowAndHideEvenBeforeItExists) {
  AdGame g;
  g.tw->sendMessage("MaxCode", "banner_show");  // the SDK is not even started
  EXPECT_EQ(g.mediation->bannerState(), "none");
  g.boot();
  EXPECT_EQ(g.mediation->bannerState(), "showing");
  g.tw->sendMessage("MaxCode", "banner_hide");
  EXPECT_EQ(g.mediation->bannerState(), "hidden");
  // The early request must not make the bridge set the banner up twice.
  EXPECT_EQ(g.log().count("###:Max:InitializeBannerAds"), 1);
}

// Slot 0 is the centre rectangle and slot 1 the bottom one. A refresh is a destroy followed by an
// init of one slot, and the other slot must keep its view throughout.
TEST(AdBridges, RectangleSlotsStartLoadedAndHiddenAndRefreshOneAtATime) {
  AdGame g;
  g.boot();
  for (int slot : {0, 1}) {
    ASSERT_NE(g.rect->bannerView[slot], nullptr);
    EXPECT_EQ(g.rect->bannerView[slot]->visibleState(), "hidden");
    EXPECT_TRUE(g.rect->bannerView[slot]->loaded());
  }
  AdView* centre = g.rect->bannerView[0];
  AdView* bottom = g.rect->bannerView[1];
  g.tw->sendMessage("AdMobRectangleBannerCode", "destroy", 1);
  EXPECT_EQ(g.rect->bannerView[1], nullptr);
  g.tw->sendMessage("AdMobRectangleBannerCode", "destroy", 1);  // an empty slot: nothing
  g.tw->sendMessage("AdMobRectangleBannerCode", "init", 1);
  ASSERT_NE(g.rect->bannerView[1], nullptr);
  // The old pointer serves only for comparison; its view has been destroyed and must not be
  // dereferenced.
  EXPECT_NE(g.rect->bannerView[1], bottom);
  EXPECT_EQ(g.rect->bannerView[1]->visibleState(), "hidden");
  EXPECT_EQ(g.rect->bannerView[0], centre);
  g.tw.frames(1);
  EXPECT_EQ(BannerAdSdk::of(*g.tw).views().size(), 3u) << "bottom banner and two rectangles";

  // An init over a live view replaces it; messages for an empty slot do no harm.
  g.tw->sendMessage("AdMobRectangleBannerCode", "init", 0);
  g.tw.frames(1);
  // Still three: the init over a live slot replaced its view and did not add a fourth.
  EXPECT_EQ(BannerAdSdk::of(*g.tw).views().size(), 3u);
  g.tw->sendMessage("AdMobRectangleBannerCode", "destroy", 0);
  g.tw->sendMessage("AdMobRectangleBannerCode", "show", 0);
  g.tw->sendMessage("AdMobRectangleBannerCode", "hide", 0);
  // Slot 5 is out of range, which is logged differently from slot 0, a real slot that is merely
  // empty at this point.
  g.tw->sendMessage("AdMobRectangleBannerCode", "show", 5);
  EXPECT_TRUE(g.log().contains("#AdMobRectangleBanner:show of slot 0 without a view"));
  EXPECT_TRUE(g.log().contains("#AdMobRectangleBanner:show of no slot 5"));
  // The slot that still has a view goes on working after all the messages that had nothing to act
  // on.
  g.tw->sendMessage("AdMobRectangleBannerCode", "show", 1);
  EXPECT_EQ(g.rect->bannerView[1]->visibleState(), "showing");
}

TEST(AdBridges, BottomBannerLifecycle) {
  AdGame g;
  g.boot();
  ASSERT_NE(g.banner->bannerView, nullptr);
  EXPECT_EQ(g.banner->bannerView->visibleState(), "hidden");
  g.tw->sendMessage("AdMobBannerCode", "show");
  EXPECT_EQ(g.banner->bannerView->visibleState(), "showing");
  g.tw->sendMessage("AdMobBannerCode", "hide");
  EXPECT_EQ(g.banner->bannerView->visibleState(), "hidden");
  g.tw->sendMessage("AdMobBannerCode", "destroy");
  EXPECT_EQ(g.banner->bannerView, nullptr);
  // Without a view the message is only logged, so callers need not know whether the banner exists.
  g.tw->sendMessage("AdMobBannerCode", "show");
  EXPECT_EQ(g.log().count("#AdMobBanner:no view to show"), 1);
  // The first init fills the empty place and the second replaces a live view, so both paths run
  // before the count.
  g.tw->sendMessage("AdMobBannerCode", "init");
  g.tw->sendMessage("AdMobBannerCode", "init");
  g.tw.frames(1);
  EXPECT_EQ(BannerAdSdk::of(*g.tw).views().size(), 3u) << "the replaced view is gone";
  // One init from the start-up and the two above.
  EXPECT_EQ(g.log().count("#AdMobBanner:init"), 3);
}

// The views exist even when no ad fills them. Showing such a view leaves it in the state "empty",
// not "showing", and its creative stays inactive.
TEST(AdBridges, AViewWithoutAnAdDrawsNothing) {
  AdGame g;
  g.network->setFill(false);
  g.boot();
  g.tw->sendMessage("AdMobBannerCode", "show");
  g.tw->sendMessage("AdMobRectangleBannerCode", "show", 0);
  EXPECT_EQ(g.banner->bannerView->visibleState(), "empty");
  EXPECT_EQ(g.rect->bannerView[0]->visibleState(), "empty");
  EXPECT_FALSE(g.active("BannerAdSdk/banner/content/AdSdkCreative"));
}

TEST(AdBridges, TheAdsVerbAndSetting) {
  struct Case {
    std::vector<std::string> args;
    const char* result;
    bool fill_after;
  };
  // The network fills after boot, so rejected arguments must leave fill true. The last case shows
  // that a valid word followed by an extra one is refused as a whole.
  const Case cases[] = {{{"nofill"}, "", false},
                        {{"fill"}, "", true},
                        {{"dismiss"}, "", true},
                        {{"bogus"}, "ads: expected fill, nofill or dismiss", true},
                        {{}, "ads: expected fill, nofill or dismiss", true},
                        {{"fill", "now"}, "ads: expected fill, nofill or dismiss", true}};
  for (const Case& c : cases) {
    // A new game for each case, or the "nofill" of the first would carry over into the next ones.
    AdGame g;
    g.boot();
    EXPECT_EQ((*g.tw->verb("ads"))(c.args), c.result);
    EXPECT_EQ(g.network->fill, c.fill_after);
  }
  // nofill also takes away what is loaded and not on screen.
  AdGame g;
  g.boot();
  ASSERT_TRUE(g.mediation->isRewardedAdReady(g.max->rewardedAdUnitId));
  (*g.tw->verb("ads"))({"nofill"});
  // Sent without a frame in between, so the loaded video must be gone as soon as the verb returns.
  g.tw->sendMessage("MaxCode", "reward_check");
  EXPECT_FALSE(g.main->max_reward_check);

  // The same switch as a build setting applies from the start, so here no video gets loaded in the
  // first place.
  Value settings = test::shippedBuildSettings();
  settings.set("ads", "nofill");
  AdGame off(settings);
  off.boot();
  EXPECT_FALSE(off.network->fill);
  EXPECT_FALSE(off.mediation->isRewardedAdReady(off.max->rewardedAdUnitId));
}

TEST(AdBridges, AdIdentifiersNeverReachTheLog) {
  AdGame g;
  g.boot();
  // Takes each kind of ad through its show, and the full-screen ones through their dismissal, so
  // the log holds those lines before it is searched.
  g.main->checkAndShowReward();
  g.tw.tap("AdSdkClose");
  g.main->checkAndShowInterStitial();
  g.tw.tap("AdSdkClose");
  g.tw->sendMessage("MaxCode", "banner_show");
  g.tw.frames(2);
  const Value settings = test::shippedBuildSettings();
  for (const char* key : {"max_sdk_key", "max_banner_ad_unit_id", "max_interstitial_ad_unit_id",
                          "max_rewarded_ad_unit_id", "admob_banner_ad_unit_id",
                          "admob_rectangle_ad_unit_id", "adg_location_id_android"}) {
    const std::string id = settings[key].asString();
    // Stops the test on an empty id, since searching the log for one would prove nothing.
    ASSERT_FALSE(id.empty()) << key;
    EXPECT_FALSE(g.log().contains(id)) << key;
  }
  EXPECT_FALSE(g.log().contains("MediationSdk:")) << "the shipped ids are well formed";
  EXPECT_FALSE(g.log().contains("BannerAdSdk:"));
}

}  // namespace
}  // namespace sorvane
