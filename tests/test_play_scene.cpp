// The play scene's set-up and its choices: menu cells and the heart row, the tutorial from the
// first tap to the tutorial-end popup, neutral and passed choices with the skip, the auto-pass and
// the hint offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "play_fixture.h"

namespace sorvane {
namespace {

using IC = InputCode;
using test::PlayGame;

constexpr const char* kHeartRow = "anim/base/header/anim/base/heart_base";
constexpr const char* kNoteBase = "anim/base/note/anim/base";
constexpr const char* kFingers[] = {"anim/base/header/anim/base/tutoBase0",
                                    "anim/base/header/anim/base/tutoBase1",
                                    "anim/base/note/anim/base/tutoBase2"};
constexpr float kNoteInY = -3.45f;

void setStepMax(DataCode& d, int chara, int step_max) {
  d.DATA_CHARA_TABLE[static_cast<size_t>(chara * DataCode::DATA_CHARA_TABLE_ROW + 4)] =
      std::to_string(step_max);
}

void setStepText(DataCode& d, int row, int step, const std::string& text) {
  d.DATA_STAGE_TABLE[static_cast<size_t>(row * DataCode::DATA_STAGE_TABLE_ROW + 3 + step)] = text;
}

struct PlayScene : ::testing::Test {
  float noteY() { return g.object(kNoteBase)->localPosition().y; }
  int fingerShown() {
    int shown = -1;
    for (int i = 0; i < 3; ++i)
      if (g.on(kFingers[i])) shown = shown == -1 ? i : 9;  // 9: more than one
    return shown;
  }
  PlayGame g;
};

TEST_F(PlayScene, TheHeartRowCentresStepMaxHeartsAndTheCellsCarryTheMenu) {
  struct Case {
    int step_max;
    float x;
  };
  g.enter(0, 2);
  const float y = g.object(kHeartRow)->localPosition().y;
  for (Case c : {Case{5, 2.28f}, Case{6, 1.94f}, Case{7, 1.57f}, Case{4, 1.57f}, Case{0, 1.57f},
                 Case{8, 1.57f}}) {
    setStepMax(*g.data, 0, c.step_max);
    g.play->setStatus();
    EXPECT_FLOAT_EQ(g.object(kHeartRow)->localPosition().x, c.x) << c.step_max;
    EXPECT_FLOAT_EQ(g.object(kHeartRow)->localPosition().y, y);
    EXPECT_TRUE(g.tw->log().contains("### STEP_MAX:" + std::to_string(c.step_max)));
  }

  // Empty labels hide their cells; the others show the label pressed and unpressed.
  g.data->DATA_STAGE_TABLE[static_cast<size_t>(3 * DataCode::DATA_STAGE_TABLE_ROW + 2)] = "";
  g.data->DATA_STAGE_TABLE[static_cast<size_t>(6 * DataCode::DATA_STAGE_TABLE_ROW + 2)].reset();
  g.play->setStatus();
  for (int k = 0; k < 7; ++k) {
    const std::string cell = "anim/base/note_big/anim/base/INPUT_BUTTON_CELL_" + std::to_string(k);
    EXPECT_EQ(g.object(cell)->activeSelf(), k != 3 && k != 6) << k;
    if (k == 3 || k == 6) continue;
    const std::string label = *g.data->getStage_MENU(k);
    for (const char* side : {"/on/text", "/off/text"})
      EXPECT_EQ(g.object(cell + side)->getComponent<TextMesh>()->text, label) << k << side;
  }

  // The hearts show the steps passed, give or take the one just won or lost.
  for (int add : {-1, 0, 1}) {
    g.play->setLife(add);
    EXPECT_EQ(g.heartsFilled(), 2 + add);
  }
}

TEST_F(PlayScene, ACharacterWithoutMenuLabelsOpensAnEmptyNote) {
  for (int k = 0; k < 7; ++k)
    g.data->DATA_STAGE_TABLE[static_cast<size_t>((7 + k) * DataCode::DATA_STAGE_TABLE_ROW + 2)] =
        "";
  g.enter(1, 0);
  g.openNote();
  EXPECT_EQ(g.play->note_mode, 1);
  for (int k = 0; k < 7; ++k)
    EXPECT_FALSE(g.on("anim/base/note_big/anim/base/INPUT_BUTTON_CELL_" + std::to_string(k))) << k;
}

TEST_F(PlayScene, TheSkipShowsOnlyForAStepPassedBefore) {
  struct Case {
    bool flag;
    int step, finish;
    bool shown;
  };
  g.enter(0, 0);
  for (Case c : {Case{true, 1, 2, true}, Case{true, 2, 2, false}, Case{true, 3, 2, false},
                 Case{false, 1, 4, false}}) {
    g.main->current_step = c.step;
    g.main->data_step_finish[0] = c.finish;
    g.play->setSkip(c.flag);
    EXPECT_EQ(g.on("anim/base/INPUT_BUTTON_SKIP"), c.shown) << c.step << "/" << c.finish;
  }
}

TEST_F(PlayScene, TheTutorialLeadsFromTheChartToTheFirstTreatmentAndItsEndPopup) {
  g.enter(0, 0, 0);
  EXPECT_EQ(fingerShown(), 0);
  ASSERT_TRUE(g.until([&] { return g.main->popup_chara_step; }, 0.5));
  g.press(IC::INPUT_BUTTON_CLOSE);
  g.seconds(0.6);
  EXPECT_LT(noteY(), -7.0f);  // the popup that opened by itself brings no note in the tutorial

  // Step 0: only the chart works; the others pop the bubble of the chart's hint.
  g.clicked();
  Animation* hint0 =
      g.object("anim/base/header/anim/base/tutoBase0/bubble")->getComponent<Animation>();
  ASSERT_NE(hint0, nullptr);
  for (int code : {IC::INPUT_BUTTON_BACK, IC::INPUT_BUTTON_CONFIG, IC::INPUT_BUTTON_MONDAI,
                   IC::INPUT_BUTTON_NOTE}) {
    hint0->stop();
    g.press(code);
    EXPECT_FALSE(g.clicked()) << code;
    EXPECT_TRUE(hint0->isPlaying("nudge")) << code;
  }
  EXPECT_FALSE(g.main->popup_config || g.main->popup_chara_step || g.main->change_state != 0);
  EXPECT_EQ(g.play->note_mode, 0);
  g.press(IC::INPUT_BUTTON_CULTE);
  EXPECT_TRUE(g.clicked());
  EXPECT_TRUE(g.main->popup_chara_info);
  EXPECT_EQ(g.play->tuto_step, 1);
  EXPECT_EQ(fingerShown(), 1);
  g.press(IC::INPUT_BUTTON_OK);
  ASSERT_FALSE(g.main->popup_chara_info);

  // Step 1: only the symptom; closing it brings the note in.
  for (int code : {IC::INPUT_BUTTON_CULTE, IC::INPUT_BUTTON_NOTE}) g.press(code);
  EXPECT_FALSE(g.main->popup_chara_info || g.play->note_mode == 1);
  g.press(IC::INPUT_BUTTON_MONDAI);
  EXPECT_TRUE(g.main->popup_chara_step);
  EXPECT_EQ(g.play->chara_step_param, 1);
  EXPECT_EQ(fingerShown(), 2);
  g.press(IC::INPUT_BUTTON_CLOSE);
  g.seconds(0.8);
  EXPECT_FLOAT_EQ(noteY(), kNoteInY);

  // Step 2: the note opens with its hint; only cell 2 is taken.
  g.press(IC::INPUT_BUTTON_NOTE);
  EXPECT_EQ(g.play->note_mode, 1);
  EXPECT_TRUE(g.on("anim/base/note_big/anim/base/tutoBase"));
  g.clicked();
  // The small note's finger left with it; a row or the hint the tutorial does not take yet
  // pops its bubble, so the tap is answered.
  EXPECT_FALSE(g.on("anim/base/note/anim/base/tutoBase2"));
  Animation* nudge =
      g.object("anim/base/note_big/anim/base/tutoBase/bubble")->getComponent<Animation>();
  ASSERT_NE(nudge, nullptr);
  for (int code : {IC::INPUT_BUTTON_CLOSE, IC::INPUT_BUTTON_HINT, IC::INPUT_BUTTON_CELL_ + 0,
                   IC::INPUT_BUTTON_CELL_ + 3}) {
    nudge->stop();
    g.press(code);
    EXPECT_FALSE(g.clicked()) << code;
    EXPECT_EQ(nudge->isPlaying("nudge"), code != IC::INPUT_BUTTON_CLOSE) << code;
  }
  EXPECT_EQ(g.play->note_mode, 1);
  EXPECT_FALSE(g.main->popup_hint_check || g.main->popup_hint_check2);
  g.cell(2);
  EXPECT_EQ(g.main->sub_state, 1);
  EXPECT_EQ(g.play->note_mode, 0);
  EXPECT_EQ(g.main->data_tuto, 1);
  EXPECT_EQ(g.play->tuto_end, 1);
  EXPECT_EQ(fingerShown(), -1);

  // After the success reaction and the heart-in display, the end popup comes first.
  ASSERT_TRUE(g.until([&] { return g.main->popup_tuto_end; }, 20));
  EXPECT_EQ(g.main->sub_state, 5);
  EXPECT_FALSE(g.play->popupStepSuccess);
  EXPECT_EQ(g.heartsFilled(), 1);
  EXPECT_EQ(g.play->tuto_end, 0);
  g.press(IC::INPUT_BUTTON_CLOSE);
  ASSERT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 2.1));

  g.relaunch();
  EXPECT_EQ(g.main->data_tuto, 1);
}

TEST_F(PlayScene, OnlyASuccessEndsTheTutorialAndTheNextChoiceIsStillCellTwo) {
  for (const char* text : {"MISS", "Sip..."}) {  // at step 0 a miss is fatal; or a neutral one
    SCOPED_TRACE(text);
    setStepText(*g.data, 2, 0, text);
    g.enter(0, 0, 0);
    ASSERT_TRUE(g.until([&] { return g.main->popup_chara_step; }, 0.5));
    g.press(IC::INPUT_BUTTON_CLOSE);
    g.play->tuto_step = 2;
    g.press(IC::INPUT_BUTTON_NOTE);
    g.cell(2);
    EXPECT_EQ(g.main->data_tuto, 0);
    EXPECT_EQ(g.play->tuto_end, 0);
    ASSERT_TRUE(g.until([&] { return g.play->chara_anim_type == -1; }, 0.7));
    if (std::string(text) == "MISS") {
      ASSERT_TRUE(g.until([&] { return g.main->popup_continue; }, 6));
      g.ads->video_loaded = true;
      g.press(IC::INPUT_BUTTON_OK);  // continue after a video: the same step again
      g.main->max_reward_dismissed = true;
      g.tw.frames(1);
      g.ads->video_loaded = false;
    } else {
      g.seconds(1.1);
    }
    ASSERT_EQ(g.main->sub_state, 0);
    g.press(IC::INPUT_BUTTON_NOTE);
    ASSERT_EQ(g.play->note_mode, 1);
    g.cell(0);
    EXPECT_EQ(g.play->note_mode, 1);
    EXPECT_EQ(g.main->sub_state, 0);
    g.cell(2);
    EXPECT_EQ(g.main->sub_state, 1);
  }
}

TEST_F(PlayScene, ANeutralChoiceReactsAndGivesTheNoteBackASecondLater) {
  g.enter(0, 0);
  g.openNote();
  g.cell(0);  // "Chamomile tea" at step 0: a neutral reaction
  EXPECT_TRUE(g.tw->log().contains("******* step data is:Sip..."));
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/False0"); }, 0.7));
  EXPECT_EQ(g.main->sub_state, 0);
  EXPECT_EQ(g.play->chara_anim_type, -1);
  g.seconds(0.9);
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/False0"));
  g.seconds(0.2);
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/Step0/hiyoko_1_1"));
  EXPECT_FALSE(g.on("anim/base/charas/Chara0/False0"));
  EXPECT_EQ(g.heartsFilled(), 0);
  g.seconds(0.5);
  EXPECT_FLOAT_EQ(noteY(), kNoteInY);
}

TEST_F(PlayScene, ARightChoiceWhileANeutralReactionShowsStillRunsItsWholeReaction) {
  g.enter(0, 0);
  g.openNote();
  g.cell(0);
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/False0"); }, 0.7));
  g.press(IC::INPUT_BUTTON_NOTE);  // before the neutral reaction's second is over
  g.cell(2);
  EXPECT_FALSE(g.play->isInvoking("invokeSetCharaAnimChangeToNull"));
  EXPECT_FALSE(g.play->isInvoking("invokeToNoteIn"));
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/Step0/hiyoko_1_2"); }, 0.7));
  EXPECT_EQ(g.play->chara_anim_type, 1);
  g.seconds(1.0);  // the cancelled idle picture does not come back over the reaction
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/Step0/hiyoko_1_2"));
  EXPECT_TRUE(g.until([&] { return g.main->sub_state == 3; }, 16));
}

// Poppy's step 2 passed: 0.6 s after the tap phase 1 (2 s), phase 2 (2 s), then phase 3 (5 s) with
// its sound effect at 0, 1.8 and 3.6 s; 9.6 s after the tap the hearts follow.
TEST_F(PlayScene, APassedStepRunsItsReactionPhasesOneAfterAnotherOnTheirDurations) {
  g.enter(0, 2);
  g.openNote();
  g.cell(1);                            // "Ice pack" passes step 2
  const double t0 = g.tw->time().time;  // the frame that judged the tap
  std::vector<std::pair<std::string, double>> seen;
  int type = g.play->chara_anim_type;
  int se = g.sound->se_count;
  while (g.main->sub_state == 1 && g.tw->time().time - t0 < 12) {
    g.tw.frames(1);
    const double t = g.tw->time().time - t0;
    if (g.play->chara_anim_type != type) seen.emplace_back("phase", t);
    if (g.sound->se_count != se) seen.emplace_back("effect", t);
    if (g.main->sub_state == 2) seen.emplace_back("hearts", t);
    type = g.play->chara_anim_type;
    se = g.sound->se_count;
  }
  const std::vector<std::pair<std::string, double>> want = {
      {"phase", 0.6},  {"phase", 2.6},  {"phase", 4.6}, {"effect", 4.6},
      {"effect", 6.4}, {"effect", 8.2}, {"hearts", 9.6}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].first, want[i].first) << i;
    // A float count-down may end a frame late at each phase; a wrong duration is off by far more.
    EXPECT_NEAR(seen[i].second, want[i].second, 3.5 / 60) << i << " " << want[i].first;
  }
  EXPECT_EQ(g.play->chara_anim_type, 99);
}

TEST_F(PlayScene, TheSkipRunsTheRestOfAKnownReactionFourTimesAsFast) {
  g.main->data_step_finish[0] = 3;
  g.enter(0, 1);
  g.openNote();
  g.cell(0);  // "Chamomile tea" passes step 1: 5 s and an 11 s memory scene
  EXPECT_TRUE(g.on("anim/base/INPUT_BUTTON_SKIP"));
  g.seconds(1.0);
  g.press(IC::INPUT_BUTTON_SKIP);
  EXPECT_EQ(g.tw->time().timeScale, 4.0f);
  EXPECT_EQ(g.sound->bgmPlayer()->pitch(), 4.0f);
  EXPECT_EQ(g.sound->channel(0)->pitch(), 4.0f);
  EXPECT_FALSE(g.on("anim/base/INPUT_BUTTON_SKIP"));
  // 15.6 s of the reaction are left: about 3.9 s at four times the speed.
  ASSERT_TRUE(g.until([&] { return g.main->sub_state == 2; }, 3.8 * 4 + 0.5));
  EXPECT_EQ(g.tw->time().timeScale, 1.0f);
  EXPECT_EQ(g.sound->bgmPlayer()->pitch(), 1.0f);
  EXPECT_EQ(g.sound->channel(2)->pitch(), 1.0f);
}

TEST_F(PlayScene, TheSkipIsIgnoredForAStepNotPassedBefore) {
  g.main->data_step_finish[0] = 1;
  g.enter(0, 1);
  g.openNote();
  g.cell(0);
  EXPECT_FALSE(g.on("anim/base/INPUT_BUTTON_SKIP"));
  g.press(IC::INPUT_BUTTON_SKIP);
  EXPECT_EQ(g.tw->time().timeScale, 1.0f);
}

TEST_F(PlayScene, AnAutoPassAtEntryOpensNoStepPopupAndPassesTheStepAtOnce) {
  g.main->success_index = 2;
  g.enter(0, 2);
  EXPECT_EQ(g.main->success_index, -1);
  EXPECT_EQ(g.main->sub_state, 1);
  EXPECT_TRUE(g.play->success);
  EXPECT_TRUE(g.tw->log().contains("******* step data is:SUCCESS"));
  g.seconds(0.5);
  EXPECT_FALSE(g.main->popup_chara_step);
  // 0.6 s, then 2 s, 2 s and 5 s of phases, the hearts, then the step popup.
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/Step2/hiyoko_3_4"); }, 4.5));
  EXPECT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 10.5));
}

TEST_F(PlayScene, TheHintCostsAReviewUntilOneWasGivenThenAVideo) {
  struct Case {
    int is_review, ignore;
    bool video_offer;
  };
  for (Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
    g.main->data_is_review = c.is_review;
    g.data->IGNORE_REVIEW_TO_HINT = c.ignore;
    g.enter(0, 1);
    g.openNote();
    g.press(IC::INPUT_BUTTON_HINT);
    EXPECT_EQ(g.play->note_mode, 0);
    EXPECT_EQ(g.main->popup_hint_check, c.video_offer) << c.is_review << c.ignore;
    EXPECT_EQ(g.main->popup_hint_check2, !c.video_offer) << c.is_review << c.ignore;
    g.press(IC::INPUT_BUTTON_CLOSE);  // no, thanks: the note comes back
    g.seconds(0.8);
    EXPECT_FLOAT_EQ(noteY(), kNoteInY);
  }
}

TEST_F(PlayScene, AReviewForAHintOpensTheStorePageAndTheHint) {
  g.main->data_is_review = 0;
  g.enter(0, 1);
  g.openNote();
  g.press(IC::INPUT_BUTTON_HINT);
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_EQ(g.main->data_is_review, 1);
  ASSERT_EQ(g.tw.platform.opened_urls.size(), 1u);
  EXPECT_TRUE(g.main->popup_hint);
  g.press(IC::INPUT_BUTTON_CLOSE);
  g.seconds(0.8);
  EXPECT_FLOAT_EQ(noteY(), kNoteInY);
}

TEST_F(PlayScene, AVideoForAHintShowsTheHintWhenDismissedAndNothingWithoutOne) {
  g.main->data_is_review = 1;
  g.enter(0, 1);
  g.openNote();
  g.press(IC::INPUT_BUTTON_HINT);
  g.press(IC::INPUT_BUTTON_OK);  // no video loaded: nothing happens
  EXPECT_EQ(g.ads->reward_checks, 1);
  EXPECT_FALSE(g.play->reward_wait);
  EXPECT_FALSE(g.main->popup_hint);
  g.seconds(0.8);
  EXPECT_FLOAT_EQ(noteY(), kNoteInY);  // the note comes back, or there would be no way on

  g.ads->video_loaded = true;
  g.press(IC::INPUT_BUTTON_NOTE);
  g.press(IC::INPUT_BUTTON_HINT);
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_TRUE(g.play->reward_wait);
  EXPECT_EQ(g.play->reward_type, 0);
  EXPECT_EQ(g.ads->reward_shows, 1);
  g.press(IC::INPUT_BUTTON_NOTE);  // taps while the video runs do nothing
  EXPECT_EQ(g.play->note_mode, 0);
  g.seconds(1);
  EXPECT_FALSE(g.main->popup_hint);
  g.main->max_reward_dismissed = true;
  g.tw.frames(1);
  EXPECT_FALSE(g.play->reward_wait);
  EXPECT_FALSE(g.main->max_reward_dismissed);
  EXPECT_TRUE(g.main->popup_hint);
}

// A window reads ahead what a step's reaction may switch on, so a phase that changes the
// background or the character's picture does not decode it on its first frame; and the next
// step's pictures, which its first phase shows in the frame it begins.
TEST_F(PlayScene, AStepNamesThePicturesItsReactionAndTheNextStepsMaySwitchOn) {
  g.enter(0, 0);
  const std::vector<std::string> named = g.tw->takeExpectedPictures();
  for (const char* pic : {"Art/Bg/bg0", "Art/Bg/bg1", "Art/Bg/bg2", "Art/Chara0/hiyoko_1_1",
                          "Art/Chara0/hiyoko_1_3", "Art/Chara0/hiyoko_2_1"})
    EXPECT_NE(std::find(named.begin(), named.end(), pic), named.end()) << pic;
  EXPECT_EQ(std::find(named.begin(), named.end(), "Art/Chara0/hiyoko_3_1"), named.end())
      << "not two steps ahead";
  for (const std::string& n : named) EXPECT_TRUE(n.rfind("Art/", 0) == 0) << n;
}

}  // namespace
}  // namespace sorvane
