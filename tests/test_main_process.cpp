// The game controller: start-up, scene changes with and without the fade, the wait timer, the
// centre trap and the popup order of the main loop, and its small services.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/renderables.h"
#include "game_fixture.h"
#include "scenes/opening_code.h"

namespace sorvane {
namespace {

using test::Game;
using IC = InputCode;

TEST(MainProcess, CreationFixesTheClockAndShowsTheEdgeCovers) {
  test::TestWorld tw(test::shippedAssets());
  // Values that differ from the expected ones go in first, so the checks below cannot pass on
  // settings that nobody touched.
  tw->time().timeScale = 3;
  tw->time().targetFrameRate = 30;
  tw->time().vSyncCount = 1;
  tw->loadScene("Scenes/Main");
  EXPECT_EQ(tw->time().timeScale, 1.0f);
  EXPECT_EQ(tw->time().targetFrameRate, 60);
  EXPECT_EQ(tw->time().vSyncCount, 0);
  for (const char* side : {"left", "right", "top", "under"}) {
    GameObject* o = tw->find(std::string("System/side/") + side);
    ASSERT_NE(o, nullptr) << side;
    EXPECT_TRUE(o->getComponent<Sprite>()->visible) << side;
  }
}

TEST(MainProcess, FirstFrameEntersTheLoadingSceneWithoutAFade) {
  Game g;
  g.main->data_volume = 0;  // the saved switch is applied on this frame
  // Two slots are filled to show that the frame clears more than the first one.
  g.input->input_status = {IC::INPUT_BUTTON_OK, IC::INPUT_BUTTON_CELL_ + 3};
  g.tw.frames(1);

  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_RESOURCE);
  EXPECT_EQ(g.main->sub_state, 0);
  EXPECT_FLOAT_EQ(g.main->wait_timer, 2.0f);
  EXPECT_EQ(g.main->suspend_resume_key, 123456);
  EXPECT_TRUE(g.active("prefabResourceBase"));
  EXPECT_EQ(g.input->input_status[0], 0);
  EXPECT_EQ(g.input->input_status[1], 0);
  // The fade object already exists, so a fade could have played; it is idle because this first
  // change skips it.
  ASSERT_NE(g.fade(), nullptr);
  EXPECT_FALSE(g.fade()->isPlaying());
  // Music and effect channels both follow data_volume, so a saved 0 silences them together.
  EXPECT_EQ(g.sound->bgmPlayer()->volume(), 0.0f);
  EXPECT_EQ(g.sound->channel(3)->volume(), 0.0f);

  // Every popup object exists once; the switched ones and the heart effects start hidden.
  for (const auto& p : MainProcessCode::POPUPS) {
    // Each table entry holds a pointer to a member of MainProcessCode, and this reads that member
    // from the running controller.
    GameObject* o = g.main->*p.object;
    ASSERT_NE(o, nullptr) << p.name;
    // An Animated popup stays active while closed, because its clip moves it out of view. The
    // other popups are hidden by deactivating the object.
    EXPECT_EQ(o->activeSelf(), p.kind == MainProcessCode::PopupKind::Animated) << p.name;
  }
  EXPECT_EQ(g.main->objectPopupQABase->name(), "prefabPopupQABase");
}

TEST(MainProcess, ChangeWithoutFadeSwitchesOnTheNextFrameAndHandlesNothingElse) {
  Game g;
  g.boot();
  // The open popup and its close button give the switch frame something it could handle, which
  // shows that it leaves both alone.
  g.main->showNetworkErrorPopup();
  // A second argument of 1 switches on the next frame; 0 plays fade_out first and switches when
  // that time has run out.
  g.main->setChangeState(MainProcessCode::STATE_STAGE, 1);
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);

  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_STAGE);
  EXPECT_EQ(g.main->change_state, 0);
  EXPECT_FALSE(g.fade()->isPlaying());
  EXPECT_TRUE(g.active("prefabStageBase"));
  EXPECT_EQ(g.tw->find("prefabResourceBase"), nullptr);  // destroyed by the new scene's init
  EXPECT_TRUE(g.main->popup_network_error);              // the switch frame served no popup
  EXPECT_EQ(g.input->input_status[0], IC::INPUT_BUTTON_CLOSE);

  // The close code is still in its slot, so this frame serves the popup without a new press.
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_network_error);
}

TEST(MainProcess, ChangeWithFadeSwitchesAfterAThirdOfASecondOfScaledTime) {
  struct Case {
    float time_scale;
    int frames_to_switch;  // 0.33 s of scaled time at 1/60 s a frame, plus the switch frame
  };
  // 0.33 s at 60 frames a second is 19.8 frames, so the switch falls on the 20th. Scale 2 halves
  // that to 9.9, hence 10, and scale 4 gives 4.95, hence 5.
  for (Case c : {Case{1, 20}, Case{2, 10}, Case{4, 5}}) {
    Game g;
    g.boot();
    g.tw->time().timeScale = c.time_scale;
    g.main->setChangeState(MainProcessCode::STATE_PLAY, 0);
    EXPECT_TRUE(g.fade()->isPlaying("fade_out"));

    // Stopping one frame short and then stepping once pins the switch to an exact frame, neither
    // earlier nor later.
    g.tw.frames(c.frames_to_switch - 1);
    EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_RESOURCE) << c.time_scale;
    EXPECT_TRUE(g.active("prefabResourceBase"));  // the old screen stays up meanwhile

    g.tw.frames(1);
    EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_PLAY) << c.time_scale;
    EXPECT_TRUE(g.fade()->isPlaying("fade_in"));
    EXPECT_TRUE(g.active("prefabPlayBase"));
  }
}

TEST(MainProcess, ALaterRequestReplacesAPendingOne) {
  Game g;
  g.boot();
  g.main->setChangeState(MainProcessCode::STATE_PLAY, 0);
  // The second request drops both the target and the fade delay of the first, so one frame is
  // enough where the fade would need twenty.
  g.main->setChangeState(MainProcessCode::STATE_INTRO, 1);
  g.tw.frames(1);
  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_INTRO);
}

TEST(MainProcess, AnUnknownStatePlaysTheFadeAndChangesNothing) {
  Game g;
  g.boot();
  // Kept to compare by identity at the end: the same object must still be there, not a new one
  // under the same name.
  GameObject* screen = g.tw->find("prefabResourceBase");
  g.main->setChangeState(2500, 0);
  EXPECT_TRUE(g.fade()->isPlaying("fade_out"));
  // Twenty frames is the length of the fade at time scale 1, so the request has been dealt with by
  // now.
  g.tw.frames(20);
  EXPECT_TRUE(g.fade()->isPlaying("fade_in"));
  // The request is cleared although no scene took it; if it stayed, it would still be pending on
  // later frames.
  EXPECT_EQ(g.main->change_state, 0);
  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_RESOURCE);
  EXPECT_EQ(g.tw->find("prefabResourceBase"), screen);
}

TEST(MainProcess, TheWaitTimerHoldsPopupsUntilTheFrameAfterItRunsOut) {
  Game g;
  g.tw.frames(1);  // the loading scene sets 2 s
  g.main->showNetworkErrorPopup();
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  int frames = 0;
  // The timer must land on exactly 0 and not pass below it for this condition to end the loop. The
  // cap of 200 frames stops a timer that sticks.
  while (g.main->wait_timer != 0 && frames < 200) {
    g.tw.frames(1);
    ++frames;
    // Checked after each step, so the popup is still open on the very frame that brings the timer
    // to 0.
    ASSERT_TRUE(g.main->popup_network_error) << "frame " << frames;
  }
  // Two seconds at 60 frames a second is 120 frames; one either way allows for rounding as the
  // frame times are subtracted.
  EXPECT_GE(frames, 119);
  EXPECT_LE(frames, 121);
  EXPECT_EQ(g.input->input_status[0], IC::INPUT_BUTTON_CLOSE);  // held, not cleared
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_network_error);
  EXPECT_FALSE(g.active("prefabPopupNetworkErrorBase"));
}

TEST(MainProcess, TheCentreTrapTakesOnlyItsCloseButton) {
  Game g;
  g.boot();
  // The flag and the object are set by hand, because the trap needs both: the flag to take the
  // input, the object to be seen.
  g.main->trap_center_flag = true;
  g.main->objectPopupTrapCenterBase->setActive(true);
  g.main->showConfigPopup();

  // This is the configuration popup's button. The trap keeps it from the popup and also leaves the
  // code in its slot.
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);
  EXPECT_TRUE(g.main->popup_config);
  EXPECT_EQ(g.input->input_status[0], IC::INPUT_BUTTON_CLOSE);

  // A pending scene change and the wait timer still come first.
  g.main->setChangeState(MainProcessCode::STATE_INTRO, 1);
  g.tw.frames(1);
  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_INTRO);
  // 0.03 s is 1.8 frames, so the timer outlasts the first frame, runs out on the second and lets
  // the trap see its button on the third.
  g.main->wait_timer = 0.03f;
  g.input->input_status[0] = IC::INPUT_BUTTON_AD_CLOSE;
  g.tw.frames(1);
  EXPECT_TRUE(g.main->trap_center_flag);

  // With the frame above this makes four, one more than the timer and the trap need.
  g.tw.frames(3);
  EXPECT_FALSE(g.main->trap_center_flag);
  EXPECT_FALSE(g.active("prefabPopupTrapCenterBase"));
  EXPECT_TRUE(g.main->popup_config);  // that frame belonged to the trap
  EXPECT_EQ(g.sound->se_count, 1);    // one click
}

TEST(MainProcess, OnlyTheFirstOpenPopupInTheOrderHandlesInput) {
  Game g;
  g.boot();
  g.main->showConfigPopup();
  g.main->showReviewPopup();

  // The review popup comes first and does not know this code, and the code is not passed on to the
  // popup behind it.
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;  // the configuration popup's button
  g.tw.frames(1);
  EXPECT_TRUE(g.main->popup_review);
  EXPECT_TRUE(g.main->popup_config);

  g.input->input_status[0] = IC::INPUT_BUTTON_REVIEW_NO;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_review);
  EXPECT_TRUE(g.main->popup_config);
  // Answering no closes the popup without opening the store page.
  EXPECT_TRUE(g.tw.platform.opened_urls.empty());

  // The code has to be set again, since the review answer took its place in the slot.
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_config);
  // The flag falls at once while the popup is still sliding out, so popup_config tells whether it
  // takes input, not whether it can be seen.
  EXPECT_TRUE(g.main->checkIsPlayAnimation(
      MainProcessCode::animationAt(g.main->objectPopupConfigBase, "anim"), "popup_out"));
}

TEST(MainProcess, ACodeNoPopupAcceptsIsClearedByTheSceneFrame) {
  Game g;
  g.boot();
  // No popup is open, so the code gets as far as the scene's frame, unlike the cases above where a
  // timer or a scene change holds it.
  g.input->input_status[0] = IC::INPUT_BUTTON_REVIEW_YES;
  g.tw.frames(1);
  EXPECT_EQ(g.input->input_status[0], 0);
  EXPECT_EQ(g.sound->se_count, 0);  // nothing accepted, no click
}

TEST(MainProcess, CharacterInformationOkOnlyHidesOutsidePrePlayAndPlay) {
  Game g;
  g.boot();
  g.main->showCharaInfoPopup();
  g.input->input_status[0] = IC::INPUT_BUTTON_OK;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_chara_info);
  // The state is checked too, because closing this popup must not start a scene change from here.
  EXPECT_EQ(g.main->main_state, MainProcessCode::STATE_RESOURCE);
}

// Real taps through the popup templates: the backdrop, the buttons and their highlights.
TEST(MainProcess, TheSoundSwitchOfTheConfigurationPopupTogglesAndSaves) {
  Game g;
  g.boot();
  g.main->showConfigPopup();
  // Thirty frames is half a second. The taps below go to real positions, so the buttons must have
  // come to rest.
  g.tw.frames(30);  // the popup has slid in
  EXPECT_TRUE(g.active("prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_ON"));
  EXPECT_FALSE(g.active("prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_OFF"));

  // The button shows the present state, so tapping the ON one turns the sound off and puts the OFF
  // one in its place.
  g.tw.tap("INPUT_BUTTON_SOUND_ON");
  EXPECT_EQ(g.main->data_volume, 0.0f);
  EXPECT_FALSE(g.active("prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_ON"));
  EXPECT_TRUE(g.active("prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_OFF"));
  // The default of -1 tells a saved 0 from a value that was not saved at all.
  EXPECT_EQ(g.tw->store().getFloat("data_volume", -1), 0.0f);
  EXPECT_EQ(g.sound->bgmPlayer()->volume(), 0.0f);
  EXPECT_EQ(g.sound->channel(2)->volume(), 0.0f);
  EXPECT_TRUE(g.main->popup_config);

  g.tw.tap("INPUT_BUTTON_SOUND_OFF");
  EXPECT_EQ(g.main->data_volume, 1.0f);
  EXPECT_EQ(g.tw->store().getFloat("data_volume", -1), 1.0f);
  EXPECT_EQ(g.sound->se_count, 2);  // a click for each
}

TEST(MainProcess, ConfigurationShareAndReviewReachTheDevice) {
  Game g;
  g.boot();
  ASSERT_NE(g.main->dataCode, nullptr);
  // The texts are set here so that the expected values do not depend on the shipped data.
  g.main->dataCode->SYSTEM_TWITTER_MESSAGE0 = std::string("Mending hearts!");
  g.main->dataCode->SYSTEM_ANDROID_REVIEW_URL = std::string("https://example.org/review");
  g.main->showConfigPopup();
  g.tw.frames(30);
  g.tw.tap("INPUT_BUTTON_SHARE");
  ASSERT_EQ(g.tw.platform.shares.size(), 1u);
  EXPECT_EQ(g.tw.platform.shares[0].first, "Mending hearts!");
  EXPECT_EQ(g.tw.platform.shares[0].second, "");

  g.tw.tap("INPUT_BUTTON_REVIEW");
  ASSERT_EQ(g.tw.platform.opened_urls.size(), 1u);
  EXPECT_EQ(g.tw.platform.opened_urls[0], "https://example.org/review");
  // Opening the store page from the configuration popup also marks the review as done, both in
  // memory and in the store.
  EXPECT_EQ(g.main->data_is_review, 1);
  EXPECT_EQ(g.tw->store().getInt("data_is_review"), 1);
}

TEST(MainProcess, ReviewYesHidesThePopupThenOpensTheStorePage) {
  Game g;
  g.boot();
  g.main->dataCode->SYSTEM_ANDROID_REVIEW_URL = std::string("https://example.org/review");
  g.main->showReviewPopup();
  g.tw.frames(1);
  g.tw.tap("INPUT_BUTTON_REVIEW_YES");
  EXPECT_FALSE(g.main->popup_review);
  // Unlike the sliding configuration popup, this one is deactivated as it closes, so no clip has
  // to finish first.
  EXPECT_FALSE(g.active("prefabPopupReviewBase"));
  EXPECT_EQ(g.tw.platform.opened_urls, std::vector<std::string>{"https://example.org/review"});
}

TEST(MainProcess, UrlsOtherThanHttpAreNotOpened) {
  Game g;
  // An address from the data could name a local file, so it must not reach the platform. The
  // second address shows that the same call does open a web page.
  g.main->dataCode->SYSTEM_PP_URL = std::string("file:///etc/passwd");
  g.main->openUrlPP();
  EXPECT_TRUE(g.tw.platform.opened_urls.empty());
  g.main->dataCode->SYSTEM_PP_URL = std::string("https://example.org/privacy");
  g.main->openUrlPP();
  EXPECT_EQ(g.tw.platform.opened_urls, std::vector<std::string>{"https://example.org/privacy"});
}

TEST(MainProcess, PopupsStartOutOfViewAndSlideInWithTheirClip) {
  Game g;
  g.boot();
  // The clip moves this child, while the popup's root stays where it is.
  GameObject* base = g.main->objectPopupHintBase->find("anim/base");
  ASSERT_NE(base, nullptr);
  EXPECT_LT(base->localPosition().y, -10);
  // The dimmer is switched off along with the slide; left on, it would darken the screen behind a
  // closed popup.
  EXPECT_FALSE(g.active("prefabPopupHintBase/anim/dim"));
  g.main->showHintPopup();
  g.tw.frames(30);
  EXPECT_NEAR(base->localPosition().y, 0, 1e-4);
  EXPECT_TRUE(g.active("prefabPopupHintBase/anim/dim"));
  g.main->hideHintPopup();
  g.tw.frames(30);
  EXPECT_LT(base->localPosition().y, -10);
  EXPECT_FALSE(g.active("prefabPopupHintBase/anim/dim"));
}

TEST(MainProcess, QuizPagesFollowTheAnswers) {
  Game g;
  g.boot();
  g.main->showQAPopup(2);
  EXPECT_TRUE(g.active("prefabPopupQABase/anim/base/question"));
  // Puts one answer in the first slot, runs a frame and checks the page: status 0 is the question,
  // 1 the page with the next button, 2 the one with the end button.
  auto page = [&](int status, int code) {
    g.input->input_status[0] = code;
    g.tw.frames(1);
    EXPECT_EQ(g.main->popup_qa_status, status);
  };
  page(1, IC::INPUT_BUTTON_QA_YES);
  EXPECT_EQ(g.main->popup_qa_count, 2);
  EXPECT_TRUE(g.active("prefabPopupQABase/anim/base/next"));
  EXPECT_FALSE(g.active("prefabPopupQABase/anim/base/question"));
  // The status stays at 1, so a code belonging to another page neither turns the page nor closes
  // the popup.
  page(1, IC::INPUT_BUTTON_QA_END);  // not a button of this page
  page(0, IC::INPUT_BUTTON_QA_NEXT);
  page(2, IC::INPUT_BUTTON_QA_NO);
  EXPECT_EQ(g.main->popup_qa_count, 2);
  EXPECT_TRUE(g.active("prefabPopupQABase/anim/base/end"));
  // Written out without the helper, since this button closes the quiz and the flag matters here,
  // not the page.
  g.input->input_status[0] = IC::INPUT_BUTTON_QA_END;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_qa);
  EXPECT_FALSE(g.active("prefabPopupQABase"));
}

TEST(MainProcess, HitCheckNeedsOverlapNotTouching) {
  struct Case {
    float bx;
    bool hit;
  };
  Game g;
  // The two sizes of 1 add up to a reach of 2. A distance of 2.0 only touches and is no hit, 1.9
  // overlaps, and -2.5 shows that the other side is measured the same way.
  for (Case c : {Case{2.0f, false}, Case{1.9f, true}, Case{0.0f, true}, Case{-2.5f, false}})
    EXPECT_EQ(g.main->hitCheck(0, 0, 1, c.bx, 0, 1), c.hit) << c.bx;
}

TEST(MainProcess, CheckNetworkLogsAndReportsReachability) {
  Game g;
  for (bool reachable : {true, false}) {
    g.tw.platform.reachable = reachable;
    EXPECT_EQ(g.main->checkNetwork(), reachable);
  }
  // One line for each of the two calls, whatever the answer was.
  EXPECT_EQ(g.tw->log().count("########## check network... ##########"), 2);
}

TEST(MainProcess, PauseLinesAreWrittenOnlyOnceArmed) {
  Game g;
  // No frame has run yet, so this pair must leave no line. The counts of 1 below show that it was
  // not written later either.
  g.tw->pause(true);
  g.tw->pause(false);
  EXPECT_FALSE(g.tw->log().contains("APPLICATION"));
  g.tw.frames(1);
  g.tw->pause(true);
  g.tw->pause(false);
  EXPECT_EQ(g.tw->log().count("=== APPLICATION SUSPEND ==="), 1);
  EXPECT_EQ(g.tw->log().count("=== APPLICATION RESUME ==="), 1);
}

TEST(MainProcess, AnimationHelpersStartClipsFromTheBeginningAtSpeedOne) {
  Game g;
  g.boot();
  Animation* anim = g.fade();
  Animation::State* st = anim->state("fade_out");
  ASSERT_NE(st, nullptr);
  // Speed and time are disturbed first, so the checks below prove that setAnimation resets them.
  st->speed = 3;
  st->time = 0.2f;
  g.main->setAnimation(anim, "fade_out");
  EXPECT_EQ(st->speed, 1.0f);
  EXPECT_EQ(st->time, 0.0f);
  // This variant starts the clip at the given time instead of 0, and the clip that was playing
  // gives way to it.
  g.main->setAnimationWithSetTime(anim, "fade_in", 0.1f);
  EXPECT_TRUE(g.main->checkIsPlayAnimation(anim, "fade_in"));
  EXPECT_FALSE(g.main->checkIsPlayAnimation(anim, "fade_out"));
  EXPECT_EQ(anim->state("fade_in")->time, 0.1f);
  g.main->stopAnimation(anim, "fade_in");
  EXPECT_FALSE(anim->isPlaying());
  // A clip switched off here stays still even when setAnimation asks for it.
  g.main->enabledAnimation(anim, "fade_out", false);
  g.main->setAnimation(anim, "fade_out");
  EXPECT_FALSE(anim->isPlaying("fade_out"));
  g.main->setAnimation(nullptr, "fade_out");  // a missing animation is no crash
}

// While any popup is open the scene's own steps wait, so its timers stop.
TEST(MainProcess, AnOpenPopupHoldsTheScenesSteps) {
  // Plain function pointers are enough for the table, because lambdas that capture nothing convert
  // to them.
  struct Case {
    const char* label;
    void (*show)(MainProcessCode&);
    void (*hide)(MainProcessCode&);
  };
  const Case cases[] = {
      {"network error", [](MainProcessCode& m) { m.showNetworkErrorPopup(); },
       [](MainProcessCode& m) { m.hideNetworkErrorPopup(); }},
      {"quiz", [](MainProcessCode& m) { m.showQAPopup(2); },
       [](MainProcessCode& m) { m.hideQAPopup(); }},
      {"configuration", [](MainProcessCode& m) { m.showConfigPopup(); },
       [](MainProcessCode& m) { m.hideConfigPopup(); }},
      {"continue", [](MainProcessCode& m) { m.showContinuePopup(); },
       [](MainProcessCode& m) { m.hideContinuePopup(); }},
  };
  for (const Case& c : cases) {
    Game g;
    g.boot();
    g.main->dataCode->SYSTEM_IGNORE_RECTANGLE = 1;  // no centre trap in the way
    // Sets up the opening scene directly, without a scene change, so that its timer can be
    // watched.
    g.main->openingCode->init();
    g.tw.frames(1);
    // The controller holds the scene through a more general type, so the cast is needed to reach
    // the timer.
    const float before = static_cast<OpeningCode*>(g.main->openingCode)->timer;
    c.show(*g.main);
    g.tw.frames(30);
    // Exact equality is right here: a held scene subtracts nothing, so there is no rounding to
    // allow for.
    EXPECT_EQ(static_cast<OpeningCode*>(g.main->openingCode)->timer, before) << c.label;
    c.hide(*g.main);
    g.tw.frames(1);
    // Shows that the timer does count down once the popup is closed; without this a timer that
    // never moved would pass the check above.
    EXPECT_LT(static_cast<OpeningCode*>(g.main->openingCode)->timer, before) << c.label;
  }
}

}  // namespace
}  // namespace sorvane
