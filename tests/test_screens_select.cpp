// Character select and pre-play: what a save shows, the tutorial rule, unlocking by video, and
// how a pick reaches play.
#include <gtest/gtest.h>

#include <string>

#include "engine/store.h"
#include "scenes/stage_code.h"
#include "scenes/start_code.h"
#include "screens_fixture.h"

namespace sorvane {
namespace {

using test::Screens;
using IC = InputCode;
using SC = StageCode;

std::string group(int k) {
  return SC::CHARA_PATHS[k];
}

// The marks of character k that show, as their names ("S0" ...).
std::vector<std::string> marksShown(Screens& s, int k) {
  std::vector<std::string> out;
  for (int m = 0; m <= DataCode::LIFE_MAX; ++m) {
    const std::string name = "S" + std::to_string(m);
    if (s.shown(s.main->stageCode->objectBase(), group(k) + "/" + name)) out.push_back(name);
  }
  return out;
}

TEST(CharacterSelect, AFreshSaveOpensOnlyTheFirstPatientAndGuidesToIt) {
  Screens s;
  s.bootWithData();
  s.enter(s.main->stageCode);
  GameObject* screen = s.main->stageCode->objectBase();
  for (int k = 0; k < SC::CHARA_COUNT; ++k) {
    EXPECT_EQ(s.shown(screen, group(k) + "/OFF"), k != 0) << k;
    EXPECT_EQ(marksShown(s, k),
              k == 0 ? std::vector<std::string>{"S0"} : std::vector<std::string>{})
        << k;
    // Names, difficulty and the number of step slots come from the master data.
    auto* name = s.at(screen, group(k) + "/name")->getComponent<TextMesh>();
    EXPECT_EQ(name->text, s.data->getChara_NAME(k).value_or("?")) << k;
    auto* stars = s.at(screen, group(k) + "/difficulty")->getComponent<Sprite>();
    EXPECT_EQ(stars->image, "Art/UI/difficulty_" + std::to_string(s.data->getChara_DIFFICULTY(k)));
    EXPECT_TRUE(
        s.shown(screen, group(k) + "/hearts/h" + std::to_string(s.data->getChara_STEP_MAX(k) - 1)));
    EXPECT_FALSE(
        s.shown(screen, group(k) + "/hearts/h" + std::to_string(s.data->getChara_STEP_MAX(k))));
  }
  EXPECT_TRUE(s.shown(screen, SC::PATH_TUTO));

  // Until the tutorial is done the others do not even click.
  s.seconds(1.0);
  for (int k = 1; k < SC::CHARA_COUNT; ++k) {
    const int clicks = s.sound->se_count;
    s.tw.tap("INPUT_BUTTON_CELL_" + std::to_string(k));
    EXPECT_EQ(s.sound->se_count, clicks) << k;
    EXPECT_FALSE(s.main->popup_chara_open || s.main->popup_chara_select) << k;
  }
  s.main->data_step[0] = 2;
  s.tw.tap("INPUT_BUTTON_CELL_0");
  EXPECT_TRUE(s.main->popup_chara_select);
  EXPECT_EQ(s.main->current_stage, 0);
  EXPECT_EQ(s.main->current_step, 2);
}

TEST(CharacterSelect, ProgressShowsAsOneMarkAndAFinishedPatientAsCured) {
  Screens s;
  s.bootWithData();
  s.main->data_open = {1, 1, 1, 0, 0};
  s.main->data_step = {5, 3, 0, 4, 0};  // character 0 has STEP_MAX 5
  s.main->data_tuto = 1;
  s.enter(s.main->stageCode);
  GameObject* screen = s.main->stageCode->objectBase();
  EXPECT_EQ(marksShown(s, 0), std::vector<std::string>{"S5"});
  EXPECT_TRUE(s.shown(screen, group(0) + "/cured"));
  EXPECT_EQ(marksShown(s, 1), std::vector<std::string>{"S3"});
  EXPECT_FALSE(s.shown(screen, group(1) + "/cured"));
  EXPECT_EQ(marksShown(s, 3), std::vector<std::string>{});  // locked: no progress shown
  EXPECT_FALSE(s.shown(screen, SC::PATH_TUTO));

  // A downloaded STEP_MAX at the int limit still leaves one mark, and the screen comes up.
  s.data->DATA_CHARA_TABLE[4 * DataCode::DATA_CHARA_TABLE_ROW + 4] = "2147483647";
  s.main->data_open[4] = 1;
  s.main->data_step[4] = 2;
  s.main->stageCode->setStatus();
  EXPECT_EQ(marksShown(s, 4), std::vector<std::string>{"S2"});
}

TEST(CharacterSelect, ALockedPatientOpensAfterTheVideoIsDismissed) {
  Screens s;
  s.bootWithData();
  s.main->data_tuto = 1;
  s.enter(s.main->stageCode);
  GameObject* screen = s.main->stageCode->objectBase();
  s.seconds(1.0);

  // No video loaded: the popup closes and nothing else happens.
  s.tw.tap("INPUT_BUTTON_CELL_2");
  ASSERT_TRUE(s.main->popup_chara_open);
  EXPECT_EQ(s.main->current_stage, 2);
  s.seconds(0.5);
  s.tw.tap("INPUT_BUTTON_OK");
  EXPECT_FALSE(s.main->popup_chara_open);
  EXPECT_EQ(s.messages("MaxCode", "reward_check"), 1);
  EXPECT_FALSE(static_cast<StageCode*>(s.main->stageCode)->reward_wait);
  EXPECT_EQ(s.main->data_open[2], 0);

  // With a video the scene waits for its end and takes no taps meanwhile, BACK neither.
  s.probes["MaxCode"]->video_loaded = true;
  s.main->showCharaOpenPopup();
  s.seconds(0.5);
  s.tw.tap("INPUT_BUTTON_OK");
  EXPECT_TRUE(static_cast<StageCode*>(s.main->stageCode)->reward_wait);
  const int saves = s.saves();
  s.press(IC::INPUT_BUTTON_BACK);
  s.press(IC::INPUT_BUTTON_CELL_ + 2);
  s.seconds(0.5);
  EXPECT_FALSE(s.main->popup_chara_open);
  EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_STAGE);
  EXPECT_EQ(s.main->change_state, 0);

  s.main->max_reward_dismissed = true;
  s.frames(1);
  EXPECT_FALSE(static_cast<StageCode*>(s.main->stageCode)->reward_wait);
  EXPECT_FALSE(s.main->max_reward_dismissed);
  EXPECT_EQ(s.main->data_open[2], 1);
  EXPECT_EQ(s.tw->store().getInt("data_open[2]"), 1);
  EXPECT_EQ(s.saves(), saves + 1);
  EXPECT_FALSE(s.shown(screen, group(2) + "/OFF"));
  EXPECT_EQ(marksShown(s, 2), std::vector<std::string>{"S0"});
  EXPECT_FALSE(s.main->popup_chara_select);  // the player taps again to start
}

TEST(CharacterSelect, BackReturnsToTheTitleWithoutTheFade) {
  Screens s;
  s.bootWithData();
  s.enter(s.main->stageCode);
  s.seconds(1.0);
  s.tw.tap("INPUT_BUTTON_BACK");
  Animation* header =
      MainProcessCode::animationAt(s.main->stageCode->objectBase(), SC::PATH_HEADER);
  EXPECT_TRUE(header->isPlaying("header_out"));
  s.seconds(0.35);
  EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_INTRO);
  EXPECT_FALSE(s.fade()->isPlaying());

  s.seconds(1.6);  // the top panel comes in a second after entry
  s.tw.tap("INPUT_BUTTON_START");
  s.seconds(0.35);
  ASSERT_EQ(s.main->main_state, MainProcessCode::STATE_STAGE);
  s.seconds(1.0);
  s.tw.tap("INPUT_BUTTON_CONFIG");
  EXPECT_TRUE(s.main->popup_config);
}

TEST(PrePlay, ThePickGoesToPlayAndAFinishedPatientStartsOver) {
  struct Case {
    int data_step;
    int play_step;  // current_step on entering play
    bool saved;
  };
  for (Case c : {Case{3, 3, false}, Case{5, 0, true}, Case{0, 0, false}}) {
    Screens s;
    s.bootWithData();
    s.main->data_step[0] = c.data_step;
    s.main->saveData();
    s.enter(s.main->stageCode);
    s.seconds(1.0);
    s.tw.tap("INPUT_BUTTON_CELL_0");
    s.seconds(0.5);
    s.tw.tap("INPUT_BUTTON_OK");  // the character select popup
    ASSERT_TRUE(s.until([&] { return s.main->main_state == MainProcessCode::STATE_START; }, 90));
    GameObject* screen = s.main->startCode->objectBase();
    EXPECT_TRUE(s.shown(screen, "anim/base/patient/portrait/s0"));
    EXPECT_FALSE(s.shown(screen, "anim/base/patient/portrait/s1"));
    EXPECT_EQ(s.at(screen, "anim/base/patient/plate/name")->getComponent<TextMesh>()->text,
              s.data->getChara_NAME(0).value_or("?"));

    // The information popup 0.3 s after entry; the scene waits for its OK however long.
    s.frames(17);
    EXPECT_FALSE(s.main->popup_chara_info);
    s.frames(2);
    ASSERT_TRUE(s.main->popup_chara_info);
    s.seconds(10);
    EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_START);
    const int saves = s.saves();
    s.tw.tap("INPUT_BUTTON_OK");
    ASSERT_TRUE(s.until([&] { return s.main->change_state == MainProcessCode::STATE_PLAY; }, 60));
    EXPECT_EQ(s.main->current_step, c.play_step) << c.data_step;
    EXPECT_EQ(s.tw->store().getInt("data_step[0]"), c.play_step) << c.data_step;
    EXPECT_EQ(s.saves(), saves + (c.saved ? 1 : 0)) << c.data_step;
    EXPECT_TRUE(s.fade()->isPlaying("fade_out"));
  }
}

}  // namespace
}  // namespace sorvane
