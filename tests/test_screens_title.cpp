// The opening and the title: how each leaves, the review request on every n-th visit, the sound
// switch and the title's buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/store.h"
#include "scenes/intro_code.h"
#include "scenes/opening_code.h"
#include "screens_fixture.h"

namespace sorvane {
namespace {

using test::Screens;
using IC = InputCode;

// Every screen's fields are in the automation dump from creation on, the game controller found.
TEST(ScreenControllers, ExposeTheirFieldsFromCreation) {
  Screens s;  // the scene is built; no frame has run
  const std::vector<std::pair<std::string, Value>> fields = {
      {"ResourceCode.mainProcessCode", "System/MainProcessCode"},
      {"ResourceCode.connectionCode", "System/ConnectionCode"},
      {"ResourceCode.objectResourceBase", ""},
      {"OpeningCode.mainProcessCode", "System/MainProcessCode"},
      {"OpeningCode.objectOpeningBase", ""},
      {"OpeningCode.timer", 0.0},
      {"IntroCode.mainProcessCode", "System/MainProcessCode"},
      {"IntroCode.objectIntroBase", ""},
      {"StageCode.mainProcessCode", "System/MainProcessCode"},
      {"StageCode.objectStageBase", ""},
      {"StageCode.reward_wait", false},
      {"StageCode.reward_type", 0},
      {"StartCode.mainProcessCode", "System/MainProcessCode"},
      {"StartCode.objectStartBase", ""},
      {"SuccessCode.mainProcessCode", "System/MainProcessCode"},
      {"SuccessCode.objectSuccessBase", ""},
      {"SuccessCode.page", 0},
      {"MissCode.mainProcessCode", "System/MainProcessCode"},
      {"MissCode.objectMissBase", ""},
      {"MissCode.page", 0},
      {"MissCode.reward_wait", false},
      {"MissCode.reward_type", 0},
      {"ConnectionCode.connection_status", 0},
  };
  for (const auto& [name, expected] : fields) {
    auto got = s.tw->field(name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(*got, expected) << name << " = " << got->dump();
  }
  s.frames(1);  // the loading screen is up
  EXPECT_EQ(s.tw->field("ResourceCode.objectResourceBase"), Value("prefabResourceBase"));
}

TEST(OpeningScreen, LeavesForTheTitleOnSkipOrAfterThirtySeconds) {
  struct Case {
    const char* name;
    bool skip;           // SKIP in the first frame of the opening
    float timer;         // seconds left when that frame starts; 0 keeps the full opening
    int frames_to_wait;  // frames before the change is requested
    int load_rere;       // the cross-promotion ad is asked for this often
  };
  const Case cases[] = {
      {"skip in the first frame", true, 0, 1, 1},
      {"the full thirty seconds", false, 0, 1800, 1},
      {"time runs out as SKIP comes", true, 0.01f, 1, 2},
  };
  for (const Case& c : cases) {
    Screens s;
    s.bootWithData();
    const int music = s.sound->checkBGM();
    s.enter(s.main->openingCode);
    EXPECT_EQ(s.sound->checkBGM(), music) << c.name;  // the opening leaves the music alone
    if (c.timer > 0) static_cast<OpeningCode*>(s.main->openingCode)->timer = c.timer;
    if (c.skip) s.input->input_status[0] = IC::INPUT_BUTTON_SKIP;
    s.frames(c.frames_to_wait - 1);
    EXPECT_EQ(s.main->change_state, 0) << c.name;
    const int clicks = s.sound->se_count;
    s.frames(1);
    EXPECT_EQ(s.main->change_state, MainProcessCode::STATE_INTRO) << c.name;
    EXPECT_TRUE(s.fade()->isPlaying("fade_out")) << c.name;
    EXPECT_EQ(s.sound->se_count, clicks) << c.name;  // no click
    s.frames(25);
    EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_INTRO) << c.name;
    EXPECT_EQ(s.messages("RERECode", "LoadRERE"), c.load_rere) << c.name;
  }
}

// Enters the title, waits for the top panel, and says whether the review popup came up.
bool visitTitle(Screens& s) {
  s.enter(s.main->introCode);
  s.seconds(1.0);
  const bool asked = s.main->popup_review;
  if (asked) s.main->hideReviewPopup();
  return asked;
}

TEST(TitleScreen, AsksForAReviewOnEveryNthVisitUntilTheReviewPageWasOpened) {
  struct Case {
    int show_count;
    int is_review;
    std::vector<int> asked_on;  // visits 1..20 that bring the popup
  };
  const Case cases[] = {
      {10, 0, {10, 20}},
      {10, 1, {}},
      {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const Case& c : cases) {
    Screens s;
    s.bootWithData();
    s.data->SYSTEM_REVIEW_SHOW_COUNT = c.show_count;
    s.main->data_is_review = c.is_review;
    std::vector<int> asked;
    for (int visit = 1; visit <= 20; ++visit)
      if (visitTitle(s)) asked.push_back(visit);
    EXPECT_EQ(asked, c.asked_on) << "every " << c.show_count << ", reviewed " << c.is_review;
    // The count cycles either way, and is saved at every visit.
    const int expected_count = c.show_count <= 1 ? 0 : 20 % c.show_count;
    EXPECT_EQ(s.main->data_review_count, expected_count);
    EXPECT_EQ(s.tw->store().getInt("data_review_count"), expected_count);
  }
}

TEST(TitleScreen, TheReviewPopupComesOneSecondAfterEntry) {
  Screens s;
  s.bootWithData();
  s.main->data_review_count = 9;
  s.enter(s.main->introCode);
  s.frames(57);
  EXPECT_FALSE(s.main->popup_review);
  EXPECT_FALSE(s.reachable("INPUT_BUTTON_START"));  // the panel is still out of view
  s.frames(3);
  EXPECT_TRUE(s.main->popup_review);
  s.main->hideReviewPopup();
  s.seconds(0.5);
  EXPECT_TRUE(s.reachable("INPUT_BUTTON_START"));
}

TEST(TitleScreen, TheSoundSwitchTogglesAndSavesEachTime) {
  Screens s;
  s.bootWithData();
  s.enter(s.main->introCode);
  s.seconds(1.5);
  GameObject* screen = s.main->introCode->objectBase();
  ASSERT_TRUE(s.shown(screen, IntroCode::PATH_SOUND_ON));
  ASSERT_FALSE(s.shown(screen, IntroCode::PATH_SOUND_OFF));

  const int saves = s.saves();
  s.tw.tap("INPUT_BUTTON_SOUND_ON");
  EXPECT_EQ(s.main->data_volume, 0.0f);
  EXPECT_FALSE(s.shown(screen, IntroCode::PATH_SOUND_ON));
  EXPECT_TRUE(s.shown(screen, IntroCode::PATH_SOUND_OFF));
  EXPECT_EQ(s.sound->bgmPlayer()->volume(), 0.0f);
  EXPECT_EQ(s.tw->store().getFloat("data_volume"), 0.0f);
  EXPECT_EQ(s.saves(), saves + 1);

  s.tw.tap("INPUT_BUTTON_SOUND_OFF");
  EXPECT_EQ(s.main->data_volume, 1.0f);
  EXPECT_TRUE(s.shown(screen, IntroCode::PATH_SOUND_ON));
  EXPECT_EQ(s.sound->channel(0)->volume(), 1.0f);
  EXPECT_EQ(s.tw->store().getFloat("data_volume"), 1.0f);
  EXPECT_EQ(s.saves(), saves + 2);

  // Both codes at once toggle once; the second stays for a later reader.
  s.input->input_status = {IC::INPUT_BUTTON_SOUND_ON, IC::INPUT_BUTTON_SOUND_OFF};
  s.main->introCode->process();
  EXPECT_EQ(s.main->data_volume, 0.0f);
  EXPECT_EQ(s.input->input_status[1], IC::INPUT_BUTTON_SOUND_OFF);
}

TEST(TitleScreen, MusicStartsOnceAndKeepsPlayingOnReturn) {
  Screens s;
  s.bootWithData();
  s.enter(s.main->introCode);
  EXPECT_EQ(s.sound->checkBGM(), 0);
  s.sound->bgmPlayer()->stop();  // a restart would play it again
  s.enter(s.main->stageCode);
  s.enter(s.main->introCode);
  EXPECT_FALSE(s.sound->bgmPlayer()->isPlaying());
}

TEST(TitleScreen, ButtonsOpenTheirPagesThePopupOrCharacterSelect) {
  Screens s;
  s.bootWithData();
  s.enter(s.main->introCode);
  s.seconds(1.5);

  s.tw.tap("INPUT_BUTTON_PP");
  s.tw.tap("INPUT_BUTTON_REVIEW");
  ASSERT_EQ(s.tw.platform.opened_urls.size(), 2u);
  EXPECT_EQ(s.tw.platform.opened_urls[0], s.data->SYSTEM_PP_URL.value_or(""));
  EXPECT_EQ(s.tw.platform.opened_urls[1], s.data->SYSTEM_ANDROID_REVIEW_URL.value_or(""));
  EXPECT_EQ(s.main->data_is_review, 1);

  s.tw.tap("INPUT_BUTTON_QA");
  EXPECT_TRUE(s.main->popup_qa);
  EXPECT_EQ(s.main->popup_qa_count_max, s.data->SYSTEM_QA_MAX);
  s.main->hideQAPopup();

  s.tw.tap("INPUT_BUTTON_START");
  Animation* top =
      MainProcessCode::animationAt(s.main->introCode->objectBase(), IntroCode::PATH_TOP);
  EXPECT_TRUE(top->isPlaying("top_out"));
  // 0.3 s later character select replaces the title in that same frame, without the fade.
  int frames = 0;
  while (s.main->main_state != MainProcessCode::STATE_STAGE && frames < 60) {
    s.frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 19);
  EXPECT_FALSE(s.fade()->isPlaying());
}

}  // namespace
}  // namespace sorvane
