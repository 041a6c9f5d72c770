// The clear and game-over screens: their pages, what each button saves and where it leads, the
// continue video, and the interstitial count they share with play.
#include <gtest/gtest.h>

#include "engine/store.h"
#include "scenes/miss_code.h"
#include "scenes/success_code.h"
#include "screens_fixture.h"

namespace sorvane {
namespace {

using test::Screens;
using IC = InputCode;
using MC = MissCode;

TEST(ClearScreen, TwoPagesThenCharacterSelect) {
  Screens s;
  s.bootWithData();
  s.main->current_stage = 1;
  const int saves = s.saves();
  s.enter(s.main->successCode);
  GameObject* screen = s.main->successCode->objectBase();
  EXPECT_TRUE(s.shown(screen, "anim/base/anim_success_top/base/portrait/s1"));
  EXPECT_FALSE(s.shown(screen, "anim/base/anim_success_top/base/portrait/s0"));
  EXPECT_EQ(
      s.at(screen, "anim/base/anim_success_top/base/plate/name")->getComponent<TextMesh>()->text,
      s.data->getChara_NAME(1).value_or("?"));
  EXPECT_TRUE(s.main->trap_flag || s.data->SYSTEM_IGNORE_RECTANGLE == 1);

  s.seconds(0.5);
  EXPECT_FALSE(s.reachable("INPUT_BUTTON_OK"));
  s.tw.tap("INPUT_BUTTON_NEXT");
  EXPECT_EQ(static_cast<SuccessCode*>(s.main->successCode)->page, 1);
  s.seconds(0.5);
  EXPECT_FALSE(s.reachable("INPUT_BUTTON_NEXT"));
  s.tw.tap("INPUT_BUTTON_OK");
  EXPECT_EQ(s.main->change_state, MainProcessCode::STATE_STAGE);
  EXPECT_TRUE(s.fade()->isPlaying("fade_out"));
  s.seconds(0.4);
  EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_STAGE);
  EXPECT_EQ(s.saves(), saves);  // play stored the finished steps before the clear screen
}

TEST(ResultScreens, TheFirstNextIsAnInterstitialOpportunityCountedWithPlay) {
  Screens s;
  s.bootWithData();
  s.data->SYSTEM_INTERSTITIAL_COUNT = 2;
  s.main->interstitial_count = 0;
  std::vector<int> counts;
  for (SceneController* scene : {static_cast<SceneController*>(s.main->successCode),
                                 static_cast<SceneController*>(s.main->missCode),
                                 static_cast<SceneController*>(s.main->missCode)}) {
    s.enter(scene);
    s.press(IC::INPUT_BUTTON_NEXT);
    counts.push_back(s.main->interstitial_count);
    s.press(IC::INPUT_BUTTON_NEXT);  // a second NEXT is no opportunity
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(s.messages("MaxCode", "interstitial_show"), 1);
}

// Which trap displays count towards the centre trap, step by step. Pass 1 puts the count one
// short of the trap before each step, so a counted display becomes the trap and an uncounted one
// stays the bottom rectangle; pass 2 puts it at 0, so a counted hide moves it on by one.
TEST(ResultScreens, TrapDisplaysAreCountedOnTheSecondAndChoicePagesOnly) {
  struct Step {
    int code;  // 0: entering the scene
    bool counted_hide, counted_show;
  };
  struct Case {
    const char* name;
    bool miss;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"clear",
       false,
       {{0, false, false},
        {IC::INPUT_BUTTON_NEXT, false, true},
        {IC::INPUT_BUTTON_OK, true, false}}},
      {"game over, flipping pages",
       true,
       {{0, false, false},
        {IC::INPUT_BUTTON_NEXT, false, true},
        {IC::INPUT_BUTTON_ANSWER, true, false},
        {IC::INPUT_BUTTON_CLOSE, false, true},
        {IC::INPUT_BUTTON_ANSWER, true, false},
        {IC::INPUT_BUTTON_CLOSE, false, true},
        {IC::INPUT_BUTTON_BACK, true, false}}},
  };
  for (const Case& c : cases) {
    for (const bool one_short : {true, false}) {
      Screens s;
      s.bootWithData();
      s.data->SYSTEM_IGNORE_RECTANGLE = 0;
      s.data->SYSTEM_TRAP_CENTER_COUNT = 4;
      s.data->SYSTEM_TRAP_REFLESH_COUNT = 1000;
      SceneController* scene = c.miss ? static_cast<SceneController*>(s.main->missCode)
                                      : static_cast<SceneController*>(s.main->successCode);
      // No frames run: the pending trap's delayed call and the main loop stay out of it.
      for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i) +
                     (one_short ? ", one short" : ", at 0"));
        const int before = one_short ? s.data->SYSTEM_TRAP_CENTER_COUNT - 1 : 0;
        s.main->trap_count = before;
        s.main->trap_center_flag = false;
        if (step.code == 0) {
          scene->init();
        } else {
          s.input->input_status[0] = step.code;
          scene->process();
        }
        if (one_short) {
          EXPECT_EQ(s.main->trap_center_flag, step.counted_show);
        } else {
          EXPECT_EQ(s.main->trap_count, before + (step.counted_hide ? 1 : 0));
          EXPECT_FALSE(s.main->trap_center_flag);
        }
      }
    }
  }
}

struct MissRun : Screens {
  MissRun() {
    bootWithData();
    main->current_stage = 2;
    main->current_step = 3;
    main->data_step[2] = 3;
    main->saveData();
    enter(main->missCode);
    press(IC::INPUT_BUTTON_NEXT);
  }
  MissCode& miss() { return *static_cast<MissCode*>(main->missCode); }
};

TEST(GameOverScreen, TheChoicePageGivesUpRetriesOrOffersTheContinue) {
  struct Case {
    int code;
    int state;  // the scene change requested
    int current_step, saved_step;
  };
  const Case cases[] = {
      {IC::INPUT_BUTTON_BACK, MainProcessCode::STATE_STAGE, 3, 0},
      {IC::INPUT_BUTTON_RETRY, MainProcessCode::STATE_PLAY, 0, 0},
      {IC::INPUT_BUTTON_ANSWER, 0, 3, 3},
  };
  for (const Case& c : cases) {
    MissRun r;
    ASSERT_EQ(r.miss().page, MC::PAGE_CHOICE);
    r.press(c.code);
    EXPECT_EQ(r.main->change_state, c.state) << c.code;
    EXPECT_EQ(r.main->current_step, c.current_step) << c.code;
    EXPECT_EQ(r.main->data_step[2], c.saved_step) << c.code;
    EXPECT_EQ(r.tw->store().getInt("data_step[2]"), c.saved_step) << c.code;
    EXPECT_EQ(r.main->success_index, -1) << c.code;
    EXPECT_EQ(r.miss().page, c.state ? MC::PAGE_CHOICE : MC::PAGE_CONTINUE) << c.code;
  }
}

TEST(GameOverScreen, TheContinuePageFlipsBackAndItsVideoResumesAtTheFailedStep) {
  MissRun r;
  GameObject* screen = r.miss().objectBase();
  auto textAt = [&](const std::string& path) {
    return r.at(screen, path)->getComponent<TextMesh>()->text;
  };
  EXPECT_EQ(textAt("anim/base/anim_miss_top/base/plate/name"),
            r.data->getChara_NAME(2).value_or("?"));
  EXPECT_EQ(textAt("anim/base/anim_miss_top/base/plate/step"), "Steps passed: 3 of 6");
  EXPECT_EQ(textAt("anim/base/anim_miss_movie/base/step"), "Pick up again at step 4");
  r.seconds(0.5);
  r.tw.tap("INPUT_BUTTON_ANSWER");
  r.seconds(0.5);
  EXPECT_TRUE(r.shown(screen, MC::PATH_MOVIE + std::string("/base")));
  EXPECT_FALSE(r.shown(screen, MC::PATH_NEXT + std::string("/base")));
  r.tw.tap("INPUT_BUTTON_CLOSE");
  EXPECT_EQ(r.miss().page, MC::PAGE_CHOICE);
  r.seconds(0.5);
  EXPECT_TRUE(r.reachable("INPUT_BUTTON_RETRY"));
  r.tw.tap("INPUT_BUTTON_ANSWER");
  r.seconds(0.5);

  // No video loaded: the page stays and CLOSE still works.
  r.tw.tap("INPUT_BUTTON_OK");
  EXPECT_EQ(r.miss().page, MC::PAGE_CONTINUE);
  EXPECT_FALSE(r.miss().reward_wait);
  EXPECT_TRUE(r.reachable("INPUT_BUTTON_CLOSE"));

  r.probes["MaxCode"]->video_loaded = true;
  r.tw.tap("INPUT_BUTTON_OK");
  EXPECT_TRUE(r.miss().reward_wait);
  r.press(IC::INPUT_BUTTON_CLOSE);  // ignored while the video is pending
  EXPECT_EQ(r.miss().page, MC::PAGE_CONTINUE);
  r.seconds(1.0);
  EXPECT_EQ(r.main->change_state, 0);

  r.main->max_reward_dismissed = true;
  r.frames(1);
  EXPECT_FALSE(r.miss().reward_wait);
  EXPECT_EQ(r.main->success_index, 3);  // play passes the failed step by itself
  EXPECT_EQ(r.main->change_state, MainProcessCode::STATE_PLAY);
  EXPECT_EQ(r.main->current_step, 3);
  EXPECT_EQ(r.main->data_step[2], 3);
}

}  // namespace
}  // namespace sorvane
