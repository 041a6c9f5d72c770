// The system's back on every screen: it closes the top popup, steps back from the screen through
// the screen's own back button, and leaves only from the title with nothing over it.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "play/play_code.h"
#include "play_fixture.h"
#include "screens_fixture.h"

namespace sorvane {
namespace {

using test::PlayGame;
using test::Screens;
using IC = InputCode;
using MP = MainProcessCode;

// A template because Screens and PlayGame are separate fixtures that both hold a tw. The press is
// queued first and taken by the frame run after it, so a caller can check the result at once;
// whatever slides or fades needs more time from the caller.
template <class Game>
void back(Game& g) {
  g.tw->input().pushBack();
  g.tw.frames(1);
}

// The title, its opening clip played and no review popup in the way.
void title(Screens& s) {
  s.bootWithData();
  // Set before the title is entered, so that the review popup does not come up by itself and take
  // the back meant for the title.
  s.main->data_is_review = 1;
  s.main->main_state = MP::STATE_INTRO;
  s.enter(s.main->introCode);
  s.seconds(2);
}

// Starts on character select by setting the state by hand, without walking through the title; the
// second at the end lets the screen settle before a test presses anything.
void stage(Screens& s) {
  s.bootWithData();
  s.main->main_state = MP::STATE_STAGE;
  s.enter(s.main->stageCode);
  s.seconds(1);
}

TEST(BackKey, OnTheTitleAtRestItLeavesAndChangesNothing) {
  Screens s;
  title(s);
  // A start button that can be pressed proves the title is at rest; otherwise the test could be
  // measuring a back made during the opening.
  ASSERT_TRUE(s.input->pressable("INPUT_BUTTON_START"));
  back(s);
  EXPECT_TRUE(s.tw->input().leaveAsked());
  EXPECT_TRUE(s.tw->log().contains("back: leaving from the title"));
  // A change of screen started by the back would show within this second.
  s.seconds(1);
  EXPECT_EQ(s.main->main_state, MP::STATE_INTRO);
  EXPECT_EQ(s.main->change_state, 0);
}

TEST(BackKey, OnTheTitleItClosesTheReviewPopupInsteadOfLeaving) {
  Screens s;
  title(s);
  s.main->showReviewPopup();
  // The popup has to finish coming in first: a back taken while it still moves finds no button to
  // press.
  s.seconds(1);
  back(s);
  EXPECT_FALSE(s.main->popup_review);
  EXPECT_FALSE(s.tw->input().leaveAsked());
  // With the popup gone, the next back leaves.
  s.seconds(1);
  back(s);
  EXPECT_TRUE(s.tw->input().leaveAsked());
}

TEST(BackKey, AQuizQuestionHasNoCloseSoBackNeitherAnswersNorLeaves) {
  Screens s;
  title(s);
  s.main->showQAPopup(3);
  s.seconds(1);
  // Taken before the back, so that an answer counted by mistake shows as a difference whatever the
  // count starts from.
  const int answered = s.main->popup_qa_count;
  back(s);
  s.frames(2);
  EXPECT_TRUE(s.main->popup_qa);
  EXPECT_EQ(s.main->popup_qa_status, 0);
  EXPECT_EQ(s.main->popup_qa_count, answered);
  EXPECT_FALSE(s.tw->input().leaveAsked());
}

TEST(BackKey, CharacterSelectGoesBackToTheTitle) {
  Screens s;
  stage(s);
  back(s);
  EXPECT_FALSE(s.tw->input().leaveAsked());
  // The change of screen takes its time, so the state is waited for and not checked right after
  // the back.
  EXPECT_TRUE(s.until([&] { return s.main->main_state == MP::STATE_INTRO; }, 180));
}

TEST(BackKey, OnCharacterSelectItClosesThePatientPopupFirst) {
  Screens s;
  stage(s);
  s.tw.tap("INPUT_BUTTON_CELL_0");
  ASSERT_TRUE(s.until([&] { return s.main->popup_chara_select; }, 60));
  s.seconds(0.5);
  back(s);
  EXPECT_FALSE(s.main->popup_chara_select);
  s.seconds(1);
  // Character select is still there a second later with no change pending, so the one back was
  // spent on the popup alone.
  EXPECT_EQ(s.main->main_state, MP::STATE_STAGE);
  EXPECT_EQ(s.main->change_state, 0);
}

TEST(BackKey, TheSettingsPopupClosesOverCharacterSelect) {
  Screens s;
  stage(s);
  s.main->showConfigPopup();
  s.seconds(0.5);
  back(s);
  EXPECT_FALSE(s.main->popup_config);
  s.seconds(1);
  EXPECT_EQ(s.main->main_state, MP::STATE_STAGE);
}

TEST(BackKey, ATapsCodeInTheSameFrameIsServedFirstAndBackFollows) {
  Screens s;
  stage(s);
  // Queued before the tap, yet the tap's code is served first: the back stays pending through that
  // frame and is taken in the next.
  s.tw->input().pushBack();
  s.press(IC::INPUT_BUTTON_CONFIG);  // the tap opens the settings, in the frame of the back
  EXPECT_TRUE(s.main->popup_config);
  EXPECT_TRUE(s.tw->input().backPending());
  s.frames(1);  // taken a frame later: the settings are still sliding in, with nothing to press
  EXPECT_FALSE(s.tw->input().backPending());
  // The back is used up though it closed nothing; it is not kept until the settings can be closed.
  EXPECT_TRUE(s.main->popup_config);
  EXPECT_EQ(s.main->main_state, MP::STATE_STAGE);
  EXPECT_FALSE(s.tw->input().leaveAsked());
}

TEST(BackKey, TheLoadingScreenNeverLeaves) {
  Screens s;
  // Booted without the data, the game stays in STATE_RESOURCE, which is what the test needs.
  s.boot();
  back(s);
  s.frames(2);
  EXPECT_EQ(s.main->main_state, MP::STATE_RESOURCE);
  EXPECT_FALSE(s.tw->input().leaveAsked());
}

TEST(BackKey, TheNetworkErrorPopupCloses) {
  Screens s;
  s.boot();
  s.main->showNetworkErrorPopup();
  s.seconds(1);
  back(s);
  EXPECT_FALSE(s.main->popup_network_error);
  EXPECT_FALSE(s.tw->input().leaveAsked());
}

TEST(BackKey, PlayGoesBackToCharacterSelect) {
  PlayGame g;
  g.enter(1, 0);
  g.until([&] { return g.main->popup_chara_step; }, 2);
  g.seconds(1);
  back(g);  // the step popup first
  EXPECT_FALSE(g.main->popup_chara_step);
  g.seconds(1);
  // With the popup gone the same key now leaves play, but only as far as character select, so no
  // leave is asked for.
  back(g);
  EXPECT_TRUE(g.until([&] { return g.main->main_state == MP::STATE_STAGE; }, 3));
  EXPECT_FALSE(g.tw->input().leaveAsked());
}

TEST(BackKey, TheBigNoteClosesBeforePlayIsLeft) {
  PlayGame g;
  g.enter(1, 0);
  g.openNote();
  g.seconds(0.5);
  ASSERT_EQ(g.play->note_mode, 1);
  back(g);
  EXPECT_EQ(g.play->note_mode, 0);
  g.seconds(1);
  // No change pending a second later means the back that closed the note did not also start
  // leaving play.
  EXPECT_EQ(g.main->change_state, 0);
  EXPECT_NE(g.main->main_state, MP::STATE_STAGE);
}

TEST(BackKey, TheTutorialsRuleHoldsForBackAsForItsButton) {
  PlayGame g;
  g.enter(0, 0, 0);
  g.until([&] { return g.main->popup_chara_info || g.main->popup_chara_step; }, 2);
  g.seconds(1);
  // One back could be spent on the popup that is up; three, with time between them for popups to
  // move, make sure some reach the play screen itself.
  for (int i = 0; i < 3; ++i) {
    back(g);
    g.seconds(0.5);
  }
  EXPECT_EQ(g.main->change_state, 0);
  EXPECT_NE(g.main->main_state, MP::STATE_STAGE);
}

}  // namespace
}  // namespace sorvane
