// The ad placement policy: the rectangle source drawn from the weight strings, the trap count and
// the centre trap, the bottom rectangle refresh, the switches that turn ads off, interstitial
// pacing and the banner pacing step.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "ad_fixture.h"

namespace sorvane {
namespace {

using test::AdGame;
using IC = InputCode;

// No ad in either frame unless a test asks for one, so the frames alone are watched.
void noAds(AdGame& g) {
  g.data->NORMAL_RECTANGLE_PERCENT = "0,100,0";
  g.data->TRAP_RECTANGLE_PERCENT = "0,100,0";
}

TEST(AdPolicy, RectangleSourceOverEveryDraw) {
  struct Range {
    int from, to, source;
  };
  struct Case {
    const char* weights;
    std::vector<Range> ranges;
  };
  const std::vector<Case> cases = {
      {"0,0,0", {{1, 100, 0}}},
      {"0,100,0", {{1, 100, 1}}},
      {"0,0,100", {{1, 100, 2}}},
      {"50,50,0", {{1, 49, 0}, {50, 100, 1}}},
      // The later range wins a shared boundary: 29, 30 and 41 draws, not 30, 30 and 40.
      {"30,30,40", {{1, 29, 0}, {30, 59, 1}, {60, 100, 2}}},
      {"10,10,10", {{1, 9, 0}, {10, 19, 1}, {20, 30, 2}, {31, 100, 0}}},
  };
  for (const Case& c : cases) {
    std::string warning;
    const auto w = MainProcessCode::parseRectanglePercent(c.weights, &warning);
    EXPECT_EQ(warning, "") << c.weights;
    std::array<int, 3> counts{};
    for (int n = 1; n <= 100; ++n) {
      int expected = -1;
      for (const Range& r : c.ranges)
        if (r.from <= n && n <= r.to) expected = r.source;
      const int got = MainProcessCode::rectangleAdSource(w, n);
      EXPECT_EQ(got, expected) << c.weights << " n=" << n;
      ++counts[got];
    }
    if (std::string(c.weights) == "30,30,40") {
      EXPECT_EQ(counts, (std::array<int, 3>{29, 30, 41}));
    }
  }
}

TEST(AdPolicy, BadWeightFieldsCountAsZeroWithAWarning) {
  struct Case {
    const char* weights;
    std::array<int, 3> parsed;
    const char* warning;
  };
  const Case cases[] = {
      {" 10 , 20 ,70,9", {10, 20, 70}, ""},
      {"+5,-3,0", {5, -3, 0}, ""},
      {"", {0, 0, 0}, "field 1, 2, 3 missing or not an integer"},
      {"5", {5, 0, 0}, "field 2, 3 missing or not an integer"},
      {"40,x,20", {40, 0, 20}, "field 2 missing or not an integer"},
      {"40,,2.5", {40, 0, 0}, "field 2, 3 missing or not an integer"},
      {"99999999999,1,1", {0, 1, 1}, "field 1 missing or not an integer"},
  };
  for (const Case& c : cases) {
    std::string warning;
    EXPECT_EQ(MainProcessCode::parseRectanglePercent(c.weights, &warning), c.parsed) << c.weights;
    EXPECT_EQ(warning, c.warning) << c.weights;
  }

  AdGame g;
  EXPECT_NE(g.main->checkRectangleAdPercent("40,x,20"), 1);  // read as 40,0,20: never 1
  EXPECT_TRUE(g.log().contains("rectangle weights \"40,x,20\": field 2"));
}

TEST(AdPolicy, EachDrawIsLoggedWithItsResult) {
  AdGame g;
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    const int source = g.main->checkRectangleAdPercent("30,30,40");
    seen.insert(source);
    EXPECT_EQ(g.log().lines().back().text,
              "### ### ### ### ### show ad num:" + std::to_string(source));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// The first showTrap(true) after SYSTEM_TRAP_CENTER_COUNT - 1 counted hides is the centre trap;
// it blocks input until closed, and closing restarts the count.
TEST(AdPolicy, CentreTrapComesAfterTheCountedHides) {
  AdGame g;
  g.boot();
  noAds(g);
  g.data->SYSTEM_TRAP_CENTER_COUNT = 5;
  g.data->SYSTEM_TRAP_CENTER_COUNT_RAND = 0;
  g.data->SYSTEM_TRAP_TIME = 0.5f;
  for (int shown = 1; shown <= 4; ++shown) {
    g.main->showTrap(true);
    EXPECT_TRUE(g.main->trap_flag);
    EXPECT_FALSE(g.main->trap_center_flag) << shown;
    EXPECT_TRUE(g.active("prefabPopupNormalRectangleBase"));
    g.main->hideTrap(true);
    EXPECT_FALSE(g.active("prefabPopupNormalRectangleBase"));
    EXPECT_EQ(g.main->trap_count, shown);
    EXPECT_EQ(g.log().count("#######trap_count_down..." + std::to_string(shown)), 1);
  }
  // An uncounted display never becomes the centre trap, and its hide is not counted.
  g.main->showTrap(false);
  EXPECT_FALSE(g.main->trap_center_flag);
  g.main->hideTrap(false);
  EXPECT_EQ(g.main->trap_count, 4);

  g.main->showTrap(true);
  EXPECT_TRUE(g.main->trap_flag);
  EXPECT_TRUE(g.main->trap_center_flag);
  EXPECT_FALSE(g.active("prefabPopupNormalRectangleBase"));
  g.tw.frames(29);  // the centre trap is due after half a second
  EXPECT_FALSE(g.active("prefabPopupTrapCenterBase"));
  g.tw.frames(2);
  EXPECT_TRUE(g.active("prefabPopupTrapCenterBase"));

  // A screen's hide while the centre trap is up counts nothing and leaves the trap in place.
  const int reflesh = g.main->trap_reflesh_count;
  g.main->hideTrap(true);
  EXPECT_FALSE(g.main->trap_flag);
  EXPECT_TRUE(g.main->trap_center_flag);
  EXPECT_EQ(g.main->trap_count, 4);
  EXPECT_EQ(g.main->trap_reflesh_count, reflesh);

  const int clicks = g.sound->se_count;
  AdView* centre = g.rect->bannerView[0];
  const size_t before = g.log().lines().size();
  g.tw.tap("INPUT_BUTTON_AD_CLOSE");
  EXPECT_FALSE(g.main->trap_center_flag);
  EXPECT_FALSE(g.active("prefabPopupTrapCenterBase"));
  EXPECT_EQ(g.main->trap_count, 0);
  EXPECT_NE(g.sound->se_count, clicks);  // one click played
  // The screen's hide above already closed the bottom slot, so the close's own hideTrap does
  // nothing; the centre rectangle is hidden, destroyed and made anew.
  std::vector<std::string> rect_lines;
  for (size_t i = before; i < g.log().lines().size(); ++i)
    if (g.log().lines()[i].text.rfind("#AdMobRectangleBanner:", 0) == 0)
      rect_lines.push_back(g.log().lines()[i].text);
  EXPECT_EQ(rect_lines,
            (std::vector<std::string>{"#AdMobRectangleBanner:hide", "#AdMobRectangleBanner:init"}));
  ASSERT_NE(g.rect->bannerView[0], nullptr);
  EXPECT_NE(g.rect->bannerView[0], centre);
  EXPECT_EQ(g.rect->bannerView[0]->visibleState(), "hidden");
  g.main->showTrap(true);
  EXPECT_FALSE(g.main->trap_center_flag);
}

// After a close at k the next centre trap needs max(0, threshold - 1 - k) counted hides.
TEST(AdPolicy, CadenceAfterACloseFollowsTheRestartValue) {
  struct Case {
    int centre_count, restart_top;
  };
  for (const Case c : {Case{4, 3}, Case{1, 2}, Case{0, 0}, Case{-3, 1}}) {
    AdGame g;
    g.boot();
    noAds(g);
    g.data->SYSTEM_TRAP_CENTER_COUNT = c.centre_count;
    g.data->SYSTEM_TRAP_CENTER_COUNT_RAND = c.restart_top;
    g.data->SYSTEM_TRAP_TIME = 0;
    std::set<int> restarts;
    for (int round = 0; round < 40; ++round) {
      const int k = g.main->trap_count;
      int hides = 0;
      for (g.main->showTrap(true); !g.main->trap_center_flag; g.main->showTrap(true)) {
        g.main->hideTrap(true);
        ASSERT_LT(++hides, 20);
      }
      EXPECT_EQ(hides, std::max(0, c.centre_count - 1 - k)) << c.centre_count << " k=" << k;
      g.input->input_status[0] = IC::INPUT_BUTTON_AD_CLOSE;
      g.tw.frames(1);
      ASSERT_FALSE(g.main->trap_center_flag);
      EXPECT_GE(g.main->trap_count, 0);
      EXPECT_LE(g.main->trap_count, c.restart_top);
      restarts.insert(g.main->trap_count);
    }
    EXPECT_EQ(static_cast<int>(restarts.size()), c.restart_top + 1) << "every restart value drawn";
  }
}

// Downloaded settings at the ends of the int range behave as the nearest sane value would,
// with no wrap-around (the sanitizer build fails on any).
TEST(AdPolicy, SettingsAtTheIntLimitsDoNotWrap) {
  for (int n : {1, 50, 100}) {
    EXPECT_EQ(MainProcessCode::rectangleAdSource({INT_MAX, INT_MAX, INT_MAX}, n), 0) << n;
    EXPECT_EQ(MainProcessCode::rectangleAdSource({0, INT_MAX, INT_MAX}, n), 1) << n;
    EXPECT_EQ(MainProcessCode::rectangleAdSource({INT_MIN, INT_MIN, 1}, n), 0) << n;
  }

  AdGame g;
  g.boot();
  noAds(g);
  g.data->SYSTEM_TRAP_CENTER_COUNT = INT_MIN;  // every counted display is the centre trap
  g.data->SYSTEM_TRAP_REFLESH_COUNT = INT_MIN;
  g.data->SYSTEM_TRAP_CENTER_COUNT_RAND = INT_MAX;
  g.data->SYSTEM_TRAP_TIME = 0;
  g.main->showTrap(true);
  EXPECT_TRUE(g.main->trap_center_flag);
  g.tw.frames(1);
  g.tw.tap("INPUT_BUTTON_AD_CLOSE");
  EXPECT_FALSE(g.main->trap_center_flag);
  EXPECT_GE(g.main->trap_count, 0);

  g.data->SYSTEM_TRAP_CENTER_COUNT = INT_MAX;
  g.data->SYSTEM_TRAP_CENTER_COUNT_RAND = -5;  // restarts at 0
  g.main->trap_count = 0;
  AdView* bottom = g.rect->bannerView[1];
  g.main->showTrap(true);
  g.main->hideTrap(true);
  EXPECT_FALSE(g.main->trap_center_flag);
  EXPECT_NE(g.rect->bannerView[1], bottom) << "a refresh on every hide";
  EXPECT_EQ(g.main->trap_reflesh_count, 0);
  g.main->resetTrapCount();
  EXPECT_EQ(g.main->trap_count, 0);
}

TEST(AdPolicy, ASecondShowOrAStrayHideIsIgnored) {
  AdGame g;
  g.boot();
  noAds(g);
  g.main->hideTrap(true);  // nothing is up
  EXPECT_EQ(g.main->trap_count, 0);
  EXPECT_EQ(g.log().count("#AdMobBanner:show"), 0);
  g.main->showTrap(false);
  g.main->showTrap(true);
  EXPECT_FALSE(g.main->trap_center_flag);
  EXPECT_EQ(g.log().count("#AdMobBanner:hide"), 1);
  g.main->hideTrap(true);
  g.main->hideTrap(true);
  EXPECT_EQ(g.main->trap_count, 1);
  EXPECT_EQ(g.log().count("#AdMobBanner:show"), 1);
}

// Every SYSTEM_TRAP_REFLESH_COUNT-th hide below the centre threshold recreates slot 1's ad;
// uncounted hides count towards it too.
TEST(AdPolicy, BottomRectangleIsRecreatedEveryNthHide) {
  struct Case {
    int period;
    std::vector<int> recreated;  // hides (1-based) that recreate the bottom rectangle
  };
  const Case cases[] = {{3, {3, 6, 9}},
                        {2, {2, 4, 6, 8}},
                        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    AdGame g;
    g.boot();
    noAds(g);
    g.data->SYSTEM_TRAP_CENTER_COUNT = 100;
    g.data->SYSTEM_TRAP_REFLESH_COUNT = c.period;
    AdView* centre = g.rect->bannerView[0];
    std::vector<int> recreated;
    for (int hide = 1; hide <= 9; ++hide) {
      g.main->showTrap(hide % 2 == 0);
      AdView* before = g.rect->bannerView[1];
      g.main->hideTrap(hide % 2 == 0);
      ASSERT_NE(g.rect->bannerView[1], nullptr);
      if (g.rect->bannerView[1] != before) recreated.push_back(hide);
      EXPECT_EQ(g.rect->bannerView[1]->visibleState(), "hidden");
      g.tw.frames(1);
    }
    EXPECT_EQ(recreated, c.recreated) << "period " << c.period;
    EXPECT_EQ(g.rect->bannerView[0], centre);
  }
}

TEST(AdPolicy, IgnoreRectangleTurnsTrapDisplaysOff) {
  AdGame g;
  g.boot();
  g.data->SYSTEM_IGNORE_RECTANGLE = 1;
  g.data->SYSTEM_TRAP_CENTER_COUNT = 1;
  for (bool isTrap : {false, true}) {
    g.main->showTrap(isTrap);
    EXPECT_FALSE(g.main->trap_flag);
    EXPECT_FALSE(g.main->trap_center_flag);
    EXPECT_FALSE(g.active("prefabPopupNormalRectangleBase"));
    g.main->hideTrap(true);
  }
  EXPECT_EQ(g.main->trap_count, 0);
  EXPECT_EQ(g.main->trap_reflesh_count, 0);
  EXPECT_EQ(g.log().count("#AdMobBanner:hide"), 0);
  EXPECT_EQ(g.log().count("#AdMobBanner:show"), 0);
  EXPECT_FALSE(g.log().contains("show ad num:"));
}

// Where the ad of a display comes from, with and without IGNORE_BANNER.
TEST(AdPolicy, SourceSendsTheRectangleToItsSdk) {
  struct Case {
    const char* weights;
    int ignore_banner;
    const char* banner_sdk_slot1;  // the banner ad SDK's bottom rectangle
    const char* second_sdk_slot1;  // the second rectangle SDK's bottom instance
  };
  const Case cases[] = {
      {"100,0,0", 0, "showing", "none"}, {"0,0,100", 0, "hidden", "showing"},
      {"0,100,0", 0, "hidden", "none"},  {"100,0,0", 1, "hidden", "none"},
      {"0,0,100", 1, "hidden", "none"},
  };
  for (const Case& c : cases) {
    AdGame g;
    g.boot();
    g.data->NORMAL_RECTANGLE_PERCENT = c.weights;
    g.data->IGNORE_BANNER = c.ignore_banner;
    g.main->showTrap(false);
    g.tw.frames(2);  // the second SDK's first show loads, then shows
    EXPECT_TRUE(g.active("prefabPopupNormalRectangleBase")) << c.weights;
    EXPECT_EQ(g.rect->bannerView[1]->visibleState(), c.banner_sdk_slot1) << c.weights;
    EXPECT_EQ(g.adg().instance(1).visibleState(), c.second_sdk_slot1) << c.weights;
    EXPECT_EQ(g.main->adg_inits[1], std::string(c.second_sdk_slot1) == "none" ? 0 : 1);
    EXPECT_EQ(g.log().count("#AdMobBanner:hide"), 1) << "the banner is hidden either way";

    g.main->hideTrap(false);
    g.tw.frames(1);
    EXPECT_EQ(g.rect->bannerView[1]->visibleState(), "hidden");
    EXPECT_NE(g.adg().instance(1).visibleState(), "showing");
    EXPECT_EQ(g.log().count("#AdMobBanner:show"), c.ignore_banner ? 0 : 1) << c.weights;
  }
}

TEST(AdPolicy, TheSecondSdkSlotIsInitialisedByItsFirstShow) {
  AdGame g;
  g.boot();
  g.data->TRAP_RECTANGLE_PERCENT = "0,0,100";
  g.data->SYSTEM_TRAP_CENTER_COUNT = 1;
  g.data->SYSTEM_TRAP_TIME = 0;
  for (int round = 0; round < 2; ++round) {
    g.main->showTrap(true);
    g.tw.frames(2);
    EXPECT_EQ(g.main->adg_inits[0], 1);
    EXPECT_EQ(g.adg().instance(0).visibleState(), "showing") << round;
    g.tw.tap("INPUT_BUTTON_AD_CLOSE");
    EXPECT_EQ(g.adg().instance(0).visibleState(), "hidden");
  }
  EXPECT_EQ(g.main->adg_inits[1], 0);
}

TEST(AdPolicy, TheBannerMessagesFollowTheBannerType) {
  struct Case {
    int type;
    const char* hide;
    const char* show;
    const char* other;
  };
  const Case cases[] = {{0, "#AdMobBanner:hide", "#AdMobBanner:show", "###:Max:banner_"},
                        {1, "###:Max:banner_hide", "###:Max:banner_show", "#AdMobBanner:"},
                        {7, "###:Max:banner_hide", "###:Max:banner_show", "#AdMobBanner:"}};
  for (const Case& c : cases) {
    AdGame g;
    g.boot();
    noAds(g);
    g.data->USE_BANNER_TYPE = c.type;
    g.log().clear();
    g.main->showTrap(false);
    g.main->hideTrap(false);
    EXPECT_EQ(g.log().count(c.hide), 1) << c.type;
    EXPECT_EQ(g.log().count(c.show), 1) << c.type;
    EXPECT_FALSE(g.log().contains(c.other)) << c.type;
  }
}

TEST(AdPolicy, InterstitialPacingIsSharedByEveryScreen) {
  struct Case {
    int every, opportunities, requests;
  };
  for (const Case c : {Case{0, 3, 3}, Case{1, 3, 3}, Case{2, 5, 2}, Case{3, 7, 2}}) {
    AdGame g;
    g.boot();
    g.data->SYSTEM_INTERSTITIAL_COUNT = c.every;
    const int states[] = {MainProcessCode::STATE_SUCCESS, MainProcessCode::STATE_PLAY,
                          MainProcessCode::STATE_MISS};
    for (int i = 0; i < c.opportunities; ++i) {
      // Each opportunity on another screen: the counter goes on across scene changes.
      g.main->setChangeState(states[i % 3], 1);
      g.tw.frames(1);
      g.main->checkInterstitialCount();
      g.mediation->dismissShowing();
      g.tw.frames(1);
    }
    EXPECT_EQ(g.log().count("###:Max:interstitial_show"), c.requests) << c.every;
    EXPECT_EQ(g.main->interstitial_count, c.every <= 1 ? 0 : c.opportunities % c.every);
  }
}

TEST(AdPolicy, TheCounterIsResetWhenNoInterstitialIsLoaded) {
  AdGame g;
  g.network->setFill(false);
  g.boot();
  g.data->SYSTEM_INTERSTITIAL_COUNT = 2;
  g.main->checkInterstitialCount();
  g.main->checkInterstitialCount();
  EXPECT_EQ(g.main->interstitial_count, 0);
  EXPECT_EQ(g.log().count("###:Max:interstitial_show"), 1);
  EXPECT_EQ(g.mediation->showing(), "");
  EXPECT_FALSE(g.main->max_interstitial_check);
}

// While the centre trap is pending or up, the main loop takes only its close button; a pending
// scene change still runs.
TEST(AdPolicy, TheCentreTrapBlocksInputWhilePendingAndVisible) {
  AdGame g;
  g.boot();
  noAds(g);
  g.data->SYSTEM_TRAP_CENTER_COUNT = 1;
  g.data->SYSTEM_TRAP_TIME = 1.0f;
  g.main->showConfigPopup();
  g.main->showTrap(true);
  for (int phase = 0; phase < 2; ++phase) {  // pending, then visible
    g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
    g.tw.frames(1);
    EXPECT_TRUE(g.main->popup_config) << phase;
    EXPECT_TRUE(g.main->trap_center_flag);
    g.main->setChangeState(MainProcessCode::STATE_INTRO + phase * 1000, 1);
    g.tw.frames(1);
    EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_INTRO + phase * 1000);
    g.main->wait_timer = 0.1f;  // the wait timer still counts down
    g.tw.frames(7);
    EXPECT_EQ(g.main->wait_timer, 0.0f) << phase;
    if (phase == 0) {
      EXPECT_FALSE(g.active("prefabPopupTrapCenterBase"));
      g.tw.frames(60);
      EXPECT_TRUE(g.active("prefabPopupTrapCenterBase"));
    }
  }
  g.tw.tap("INPUT_BUTTON_AD_CLOSE");
  EXPECT_FALSE(g.main->trap_center_flag);
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_config);
}

TEST(AdPolicy, BannerPacingStepShowsTheBannerEveryFifteenSeconds) {
  AdGame g;
  g.boot();
  for (int frame = 0; frame < 60 * 31; ++frame) {
    g.main->checkAndShowBanner();
    g.tw.frames(1);
  }
  // At 0 s, about 15 s and about 30 s.
  EXPECT_EQ(g.log().count("###:Max:banner_show"), 3);
  EXPECT_GT(g.main->max_banner_show_timer, 0);
}

}  // namespace
}  // namespace sorvane
