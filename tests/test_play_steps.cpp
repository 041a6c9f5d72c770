// A step's outcome in the play scene: the step popups with their big hearts and pages, the step
// changes and what they save, the last step's clear, the fatal reaction with the continue offer,
// and the answer video of the step-miss popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "play_fixture.h"

namespace sorvane {
namespace {

using IC = InputCode;
using test::PlayGame;

constexpr const char* kSuccess = "popupStepSuccess";
constexpr const char* kMiss = "popupStepMiss";

std::string slot(const char* popup, int i) {
  return std::string(popup) + "/anim/base/anim_success_top/hearts/h" + std::to_string(i);
}

void setStepMax(DataCode& d, int chara, int step_max) {
  d.DATA_CHARA_TABLE[static_cast<size_t>(chara * DataCode::DATA_CHARA_TABLE_ROW + 4)] =
      std::to_string(step_max);
}

struct PlaySteps : ::testing::Test {
  int filledSlots(const char* popup) {
    int n = 0;
    for (int i = 0; i < 7; ++i) n += g.on(slot(popup, i) + "/heart_big_full");
    return n;
  }
  bool playing(const std::string& path, const char* clip) {
    Animation* a = g.object(path)->getComponent<Animation>();
    return a && a->isPlaying(clip);
  }
  PlayGame g;
};

TEST_F(PlaySteps, BigHeartSlotsFollowStepMaxAndFillTheStepsPassed) {
  struct Case {
    int step_max;
    float x;
  };
  g.enter(0, 2);
  // A downloaded STEP_MAX near the int limit fills what there is and returns.
  for (Case c :
       {Case{5, -1.2f}, Case{6, -1.5f}, Case{7, -1.8f}, Case{3, 0.0f}, Case{2147483647, 0.0f}}) {
    SCOPED_TRACE(c.step_max);
    setStepMax(*g.data, 0, c.step_max);
    g.play->showPopupStepSuccess();
    for (const char* popup : {kSuccess, kMiss}) {
      if (popup == kMiss) g.play->showPopupStepMiss();
      for (int i = 0; i < 7; ++i) EXPECT_EQ(g.on(slot(popup, i)), i < c.step_max) << popup << i;
      EXPECT_FLOAT_EQ(
          g.object(std::string(popup) + "/anim/base/anim_success_top/hearts")->localPosition().x,
          c.x);
    }
    // Step 2 passed: three full; step 2 missed: one, and the second shown broken, the one lost.
    EXPECT_EQ(filledSlots(kSuccess), std::min(3, c.step_max));
    EXPECT_EQ(filledSlots(kMiss), 1);
    for (int i = 0; i < std::min(7, c.step_max); ++i) {
      EXPECT_EQ(g.on(slot(kMiss, i) + "/heart_broken"), i == 1) << i;
      EXPECT_FALSE(g.on(slot(kSuccess, i) + "/heart_broken")) << i;
    }
    EXPECT_FLOAT_EQ(
        g.object(std::string(kSuccess) + "/anim/base/anim_success_next")->worldPosition().x, -6.0f);
  }
}

TEST_F(PlaySteps, ASuccessAdvancesOneStepSavedAndOpensTheNextStepsPopup) {
  g.main->data_step_finish[0] = 1;
  g.enter(0, 1);
  g.openNote();
  g.cell(0);  // "Chamomile tea" passes step 1
  ASSERT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 22));
  EXPECT_EQ(g.heartsFilled(), 2);
  EXPECT_EQ(filledSlots(kSuccess), 2);
  EXPECT_TRUE(g.on(kSuccess));
  g.press(IC::INPUT_BUTTON_OK);  // page 0 takes only NEXT
  EXPECT_EQ(g.play->page, 0);
  g.press(IC::INPUT_BUTTON_NEXT);
  EXPECT_EQ(g.play->page, 1);
  EXPECT_TRUE(playing(std::string(kSuccess) + "/anim/base/anim_success_next", "success_next_in"));
  g.seconds(0.5);
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_FALSE(g.play->popupStepSuccess);
  EXPECT_TRUE(g.on(kSuccess));  // drawn for its last tenth of a second
  g.tw.frames(1);               // sub-state 6: one step on
  EXPECT_EQ(g.main->current_step, 2);
  EXPECT_EQ(g.main->data_step[0], 2);
  EXPECT_EQ(g.main->data_step_finish[0], 2);
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/Step2/hiyoko_3_1"));
  g.seconds(0.1);
  EXPECT_FALSE(g.on(kSuccess));
  EXPECT_TRUE(g.until([&] { return g.main->popup_chara_step; }, 0.5));
  EXPECT_EQ(g.play->chara_step_param, 0);

  g.relaunch();
  EXPECT_EQ(g.main->data_step[0], 2);
  EXPECT_EQ(g.main->data_step_finish[0], 2);
}

TEST_F(PlaySteps, SuccessOnTheLastStepGoesToTheClearSceneWithTheCharacterCleared) {
  g.enter(0, 4);
  g.openNote();
  g.cell(3);  // "Love letter" passes step 4, the last of five
  bool popup = false;
  ASSERT_TRUE(g.until(
      [&] {
        popup = popup || g.play->popupStepSuccess;
        return g.main->sub_state == 11;
      },
      30));
  EXPECT_EQ(g.heartsFilled(), 5);
  ASSERT_TRUE(g.until([&] { return g.main->main_state == MainProcessCode::STATE_SUCCESS; }, 2));
  EXPECT_FALSE(popup);
  EXPECT_EQ(g.main->data_step[0], 5);
  g.relaunch();
  EXPECT_EQ(g.main->data_step[0], 5);
}

TEST_F(PlaySteps, AMissAtStepTwoAndRetryGoBackOneStepWithOneHeartFewerSaved) {
  g.enter(0, 2);
  EXPECT_EQ(g.heartsFilled(), 2);
  g.openNote();
  g.cell(4);  // "Pep talk" at step 2: a miss
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/False0"); }, 0.7));
  EXPECT_EQ(g.main->sub_state, 2);
  EXPECT_EQ(g.heartsFilled(), 2);
  ASSERT_TRUE(g.until([&] { return g.main->sub_state == 3; }, 1.1));
  EXPECT_EQ(g.heartsFilled(), 1);
  ASSERT_TRUE(g.until([&] { return g.play->popupStepMiss; }, 3.6));
  EXPECT_EQ(filledSlots(kMiss), 1);
  g.press(IC::INPUT_BUTTON_NEXT);
  EXPECT_EQ(g.play->page, 1);
  g.press(IC::INPUT_BUTTON_RETRY);
  EXPECT_FALSE(g.play->popupStepMiss);
  g.tw.frames(1);
  EXPECT_EQ(g.main->current_step, 1);
  EXPECT_EQ(g.main->data_step[0], 1);
  EXPECT_EQ(g.heartsFilled(), 1);
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/Step1/hiyoko_2_1"));
  g.seconds(0.2);
  EXPECT_FALSE(g.on(kMiss));
  EXPECT_FLOAT_EQ(g.object(std::string(kMiss) + "/anim/base/anim_miss_movie")->localPosition().x,
                  -6.0f);
  g.relaunch();
  EXPECT_EQ(g.main->data_step[0], 1);
}

TEST_F(PlaySteps, BackOnTheStepMissPopupLosesTheStepAndReturnsToCharacterSelect) {
  g.enter(0, 3);
  g.openNote();
  g.cell(1);  // "Ice pack" at step 3: a miss
  ASSERT_TRUE(g.until([&] { return g.play->popupStepMiss; }, 6));
  g.press(IC::INPUT_BUTTON_NEXT);
  g.press(IC::INPUT_BUTTON_BACK);
  EXPECT_EQ(g.main->current_step, 2);
  EXPECT_EQ(g.main->data_step[0], 2);
  ASSERT_TRUE(g.until([&] { return g.main->main_state == MainProcessCode::STATE_STAGE; }, 0.5));
}

TEST_F(PlaySteps, FatalChoicesShowTheFatalReactionThenTheContinueOffer) {
  struct Case {
    int step;
    const char* text;
  };
  for (Case c : {Case{0, "DEAD"}, Case{0, "MISS"}, Case{2, "DEAD"}}) {
    SCOPED_TRACE(std::to_string(c.step) + " " + c.text);
    g.data->DATA_STAGE_TABLE[static_cast<size_t>(5 * DataCode::DATA_STAGE_TABLE_ROW + 3 + c.step)] =
        c.text;
    g.enter(0, c.step);
    g.openNote();
    g.cell(5);
    ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/False1"); }, 0.7));
    EXPECT_EQ(g.main->sub_state, 10);
    g.seconds(4.9);  // the fatal reaction's 4 s and one more
    EXPECT_FALSE(g.main->popup_continue);
    ASSERT_TRUE(g.until([&] { return g.main->popup_continue; }, 0.2));
    EXPECT_EQ(g.main->sub_state, 99);
    EXPECT_EQ(g.heartsFilled(), c.step);
    g.press(IC::INPUT_BUTTON_CLOSE);  // refused
    g.seconds(0.9);
    EXPECT_EQ(g.main->change_state, 0);
    ASSERT_TRUE(g.until([&] { return g.main->main_state == MainProcessCode::STATE_MISS; }, 0.6));
    EXPECT_EQ(g.main->data_step[0], c.step);
  }
}

TEST_F(PlaySteps, AnAcceptedContinueReplaysTheStepAfterTheVideoOrGoesToGameOverWithoutOne) {
  g.enter(0, 3);
  g.openNote();
  g.cell(3);  // "Love letter" at step 3: fatal
  ASSERT_TRUE(g.until([&] { return g.main->popup_continue; }, 6));
  g.press(IC::INPUT_BUTTON_OK);  // no video loaded
  EXPECT_FALSE(g.play->reward_wait);
  g.seconds(0.9);
  EXPECT_EQ(g.main->change_state, 0);
  ASSERT_TRUE(g.until([&] { return g.main->main_state == MainProcessCode::STATE_MISS; }, 0.6));

  g.ads->video_loaded = true;
  g.enter(0, 3);
  g.openNote();
  g.cell(3);
  ASSERT_TRUE(g.until([&] { return g.main->popup_continue; }, 6));
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_TRUE(g.play->reward_wait);
  EXPECT_EQ(g.play->reward_type, 1);
  g.seconds(2);
  EXPECT_EQ(g.main->sub_state, 99);
  g.main->max_reward_dismissed = true;
  g.tw.frames(1);
  EXPECT_EQ(g.main->sub_state, 0);
  EXPECT_EQ(g.main->current_step, 3);
  EXPECT_TRUE(g.on("anim/base/charas/Chara0/Step3/hiyoko_4_1"));
  g.tw.frames(1);
  EXPECT_TRUE(playing("anim/base/note/anim", "note_in"));
  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_PLAY);
}

TEST_F(PlaySteps, TheAnswerVideoOfTheStepMissPopupPassesTheStepWithItsReaction) {
  g.enter(0, 3);
  g.openNote();
  g.cell(1);  // "Ice pack" at step 3: a miss
  ASSERT_TRUE(g.until([&] { return g.play->popupStepMiss; }, 6));
  EXPECT_EQ(filledSlots(kMiss), 2);
  g.press(IC::INPUT_BUTTON_NEXT);
  const std::string movie = std::string(kMiss) + "/anim/base/anim_miss_movie";
  for (int round = 0; round < 2; ++round) {
    g.press(IC::INPUT_BUTTON_ANSWER);
    EXPECT_EQ(g.play->page, 2);
    EXPECT_TRUE(playing(movie, "miss_next_in"));
    g.seconds(0.4);
    if (round == 0) {
      g.press(IC::INPUT_BUTTON_CLOSE);
      EXPECT_EQ(g.play->page, 1);
      EXPECT_TRUE(playing(movie, "miss_next_out"));
    }
  }
  EXPECT_EQ(g.ads->reward_checks, 0);
  g.press(IC::INPUT_BUTTON_OK);  // no video loaded: the page stays
  EXPECT_EQ(g.play->page, 2);
  EXPECT_FALSE(g.play->reward_wait);

  g.ads->video_loaded = true;
  g.press(IC::INPUT_BUTTON_OK);
  EXPECT_TRUE(g.play->reward_wait);
  EXPECT_EQ(g.play->reward_type, 2);
  EXPECT_EQ(g.ads->reward_shows, 1);
  g.press(IC::INPUT_BUTTON_CLOSE);  // taps while the video runs do nothing
  EXPECT_EQ(g.play->page, 2);
  g.main->max_reward_dismissed = true;
  g.tw.frames(1);
  EXPECT_FALSE(g.play->popupStepMiss);
  EXPECT_EQ(g.heartsFilled(), 3);
  EXPECT_EQ(g.main->success_index, 3);
  g.tw.frames(1);  // the auto-pass
  EXPECT_EQ(g.main->success_index, -1);
  EXPECT_EQ(g.main->sub_state, 1);
  EXPECT_TRUE(g.play->success);
  ASSERT_TRUE(g.until([&] { return g.on("anim/base/charas/Chara0/Step3/memorie_4"); }, 6));
  EXPECT_TRUE(g.until([&] { return g.play->popupStepSuccess; }, 14));
  EXPECT_EQ(filledSlots(kSuccess), 4);
}

// Each page change takes the rectangle down and puts it up again, some as a counted trap display.
// With the centre trap due at a count of 1, a counted take-down (isTrap true) raises the count from
// 0, and a put-up counted as a trap (isTrap true) at count 1 sets the centre trap going.
TEST_F(PlaySteps, StepPopupPagesTakeTheRectangleDownAndUpAsCountedOrPlainDisplays) {
  struct Step {
    const char* what;
    int hide, show;  // the isTrap of the calls: 1 true, 0 false, -1 no such call
  };
  const std::vector<Step> success_steps = {{"show", -1, 0}, {"NEXT", 0, 1}, {"OK", 1, -1}};
  const std::vector<Step> miss_steps = {
      {"show", -1, 1}, {"NEXT", 0, 1}, {"ANSWER", 1, 0}, {"CLOSE", 0, 1}, {"ANSWER", 1, 0}};
  g.data->SYSTEM_IGNORE_RECTANGLE = 0;
  g.data->SYSTEM_TRAP_CENTER_COUNT = 2;
  g.data->SYSTEM_TRAP_REFLESH_COUNT = 1000;
  for (const bool miss : {false, true}) {
    // Pass 0 reads the take-downs from the count, pass 1 the put-ups from the centre trap.
    for (int pass = 0; pass < 2; ++pass) {
      g.main->trap_center_flag = false;  // a centre trap the last pass set going
      g.main->cancelInvoke("invokeShowTrap");
      g.enter(0, 3);
      g.seconds(0.5);
      g.press(IC::INPUT_BUTTON_CLOSE);  // the step popup that opened by itself
      g.main->trap_flag = false;
      for (const Step& st : miss ? miss_steps : success_steps) {
        SCOPED_TRACE(std::string(miss ? "miss " : "success ") + st.what + " pass " +
                     std::to_string(pass));
        g.main->trap_count = pass;
        g.main->trap_center_flag = false;
        g.main->cancelInvoke("invokeShowTrap");
        const std::string what = st.what;
        if (what == "show") {
          if (miss)
            g.play->showPopupStepMiss();
          else
            g.play->showPopupStepSuccess();
        } else {
          g.press(what == "NEXT"     ? IC::INPUT_BUTTON_NEXT
                  : what == "OK"     ? IC::INPUT_BUTTON_OK
                  : what == "ANSWER" ? IC::INPUT_BUTTON_ANSWER
                                     : IC::INPUT_BUTTON_CLOSE);
          if (what == "OK") g.seconds(0.2);  // the take-down comes with the popup's removal
        }
        if (pass == 0 && st.hide != -1) {
          EXPECT_EQ(g.main->trap_count, st.hide);
        }
        if (pass == 1 && st.show != -1) {
          EXPECT_EQ(g.main->trap_center_flag, st.show == 1);
        }
        EXPECT_EQ(g.main->trap_flag, st.show != -1);
      }
    }
  }
}

TEST_F(PlaySteps, EveryPageTurnIsAnInterstitialOpportunity) {
  struct Case {
    int every;
    int turns, requests, count_after;
  };
  for (Case c : {Case{0, 2, 2, 0}, Case{1, 2, 2, 0}, Case{3, 4, 1, 1}}) {
    SCOPED_TRACE(c.every);
    g.data->SYSTEM_INTERSTITIAL_COUNT = c.every;
    g.enter(0, 1);
    g.main->interstitial_count = 0;
    g.ads->interstitials = 0;
    for (int t = 0; t < c.turns; ++t) {
      if (t % 2 == 0)
        g.play->showPopupStepSuccess();
      else
        g.play->showPopupStepMiss();
      g.press(IC::INPUT_BUTTON_NEXT);
      EXPECT_EQ(g.play->page, 1);
      g.play->popupStepSuccess = g.play->popupStepMiss = false;
    }
    EXPECT_EQ(g.ads->interstitials, c.requests);
    EXPECT_EQ(g.main->interstitial_count, c.count_after);
  }
}

}  // namespace
}  // namespace sorvane
