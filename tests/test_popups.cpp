// The popup set on the shipped templates: what each update operation shows from the master data,
// the order in which open popups take input, replayed clips and the heart effects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/renderables.h"
#include "game_fixture.h"

namespace sorvane {
namespace {

using test::Game;
using IC = InputCode;

// Number of cells in one patient's row: the table is a flat array, and this constant is the stride
// between patients.
constexpr int CHARA_ROW = DataCode::DATA_CHARA_TABLE_ROW;
// The messages fill columns 6 to 15 and the hints 16 to 25, ten of each with no gap between the
// two blocks. A message column for step 10 would therefore already be the first hint.
constexpr int COL_NAME = 1, COL_DIFFICULTY = 2, COL_INFO = 3, COL_MES0 = 6, COL_HINT0 = 16;

// Writes without a range check: a column of CHARA_ROW or more would land in the next patient's
// row.
void setCell(DataCode& d, int row, int column, const std::string& text) {
  d.DATA_CHARA_TABLE[static_cast<size_t>(row * CHARA_ROW + column)] = text;
}

// Five patients; 1 and 2 share difficulty 3, and 4 has difficulty 0.
void fillCharas(DataCode& d) {
  // Indexed by patient, so it needs an entry for each row up to STAGE_MAX.
  const int difficulty[] = {1, 3, 3, 5, 0};
  for (int r = 0; r < DataCode::STAGE_MAX; ++r) {
    // Row and step are written into the texts, as in "Hint2.9" for row 2, step 9, so a text read
    // from a wrong cell fails its comparison.
    const std::string c = std::to_string(r);
    setCell(d, r, COL_NAME, "Name" + c);
    setCell(d, r, COL_DIFFICULTY, std::to_string(difficulty[r]));
    setCell(d, r, COL_INFO, "Info" + c);
    for (int s = 0; s < 10; ++s) {
      setCell(d, r, COL_MES0 + s, "Mes" + c + "." + std::to_string(s));
      setCell(d, r, COL_HINT0 + s, "Hint" + c + "." + std::to_string(s));
    }
  }
}

// A missing object or component gives a marker text with the path instead of a null access. The
// marker also differs from "", so a lost label cannot pass where an empty text is expected.
std::string uiText(Game& g, const std::string& path) {
  GameObject* o = g.tw->find(path);
  UIText* t = o ? o->getComponent<UIText>() : nullptr;
  return t ? t->text : "<missing " + path + ">";
}

// The names among `prefix` + 0..last that are active in the hierarchy.
std::vector<std::string> activeOf(Game& g, const std::string& prefix, int last) {
  // Tests compare the whole list, so no active object, a wrong one and several at once all fail.
  // `last` is inclusive and the order ascending: a last of 4 looks at 0 to 4.
  std::vector<std::string> on;
  for (int i = 0; i <= last; ++i)
    if (g.active(prefix + std::to_string(i))) on.push_back(prefix + std::to_string(i));
  return on;
}

// gtest builds a new fixture for each test, so stage, volume or flags changed in one test do not
// reach the next.
struct Booted : ::testing::Test {
  void SetUp() override {
    g.boot();
    // A fatal failure here ends SetUp before the pointer is used, and gtest then skips the test
    // body.
    ASSERT_NE(g.main->dataCode, nullptr);
    fillCharas(*g.main->dataCode);
  }
  Game g;
};

using Popups = Booted;

TEST_F(Popups, TheSoundSwitchShowsExactlyTheOneForTheSettingAndATapSavesSilence) {
  const std::string on = "prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_ON";
  const std::string off = "prefabPopupConfigBase/anim/base/INPUT_BUTTON_SOUND_OFF";
  struct Case {
    float volume;
    bool on_shows;
  };
  // The case of 0.5 fixes the rule between the ends: a volume that is neither 0 nor 1 shows the
  // off switch.
  for (Case c : {Case{1.0f, true}, Case{0.0f, false}, Case{0.5f, false}}) {
    g.main->data_volume = c.volume;
    g.main->showConfigPopup();
    EXPECT_EQ(g.active(on), c.on_shows) << c.volume;
    EXPECT_EQ(g.active(off), !c.on_shows) << c.volume;
  }

  // The loop ended at 0.5 with the on switch hidden, so the popup is opened again at full volume
  // to have something to tap.
  g.main->data_volume = 1.0f;
  g.main->showConfigPopup();
  g.tw.frames(30);
  g.tw.tap("INPUT_BUTTON_SOUND_ON");
  EXPECT_FALSE(g.active(on));
  EXPECT_TRUE(g.active(off));
  EXPECT_EQ(g.main->data_volume, 0.0f);
  // The default of -1 tells a volume that was never saved from a saved 0.
  EXPECT_EQ(g.tw->store().getFloat("data_volume", -1), 0.0f);
}

// The character popups show only the current patient's picture and name.
TEST_F(Popups, CharacterPopupsShowTheCurrentPatient) {
  struct Case {
    const char* root;
    std::function<void(MainProcessCode&)> show;
  };
  const Case cases[] = {
      {"prefabPopupCharaSelectBase", [](MainProcessCode& m) { m.showCharaSelectPopup(); }},
      {"prefabPopupCharaInfoBase", [](MainProcessCode& m) { m.showCharaInfoPopup(); }},
      {"prefabPopupCharaOpenBase", [](MainProcessCode& m) { m.showCharaOpenPopup(); }}};
  for (const Case& c : cases) {
    // The popup is not hidden between stages, so a picture left on from the stage before would
    // appear in the list as a second entry.
    for (int stage : {3, 0, 4}) {
      g.main->current_stage = stage;
      c.show(*g.main);
      const std::string base = std::string(c.root) + "/anim/base/";
      EXPECT_EQ(activeOf(g, base + "charas/s", 4),
                std::vector<std::string>{base + "charas/s" + std::to_string(stage)})
          << c.root;
      EXPECT_EQ(uiText(g, base + "Canvas/Text_name"), "Name" + std::to_string(stage)) << c.root;
    }
  }
  // Stage 4 was the last one shown in the loop, hence its text.
  EXPECT_EQ(uiText(g, "prefabPopupCharaInfoBase/anim/base/Canvas/Text_info"), "Info4");
}

// Markers are numbered by difficulty; the shipped data uses 1..5 and an absent cell reads 0.
TEST_F(Popups, OnlyTheCurrentDifficultyMarkerShowsEvenWhenTwoPatientsShareIt) {
  struct Case {
    const char* root;
    const char* markers;
    std::function<void(MainProcessCode&)> show;
  };
  const Case cases[] = {{"prefabPopupCharaSelectBase", "/anim/base/d/d",
                         [](MainProcessCode& m) { m.showCharaSelectPopup(); }},
                        {"prefabPopupCharaOpenBase", "/anim/base/d/mocomoco/d",
                         [](MainProcessCode& m) { m.showCharaOpenPopup(); }}};
  for (const Case& c : cases) {
    const std::string prefix = std::string(c.root) + c.markers;
    // Markers d0 to d5 must all exist, so that one absent from the active list below is a hidden
    // marker and not a lost object.
    for (int d = 0; d <= 5; ++d)
      EXPECT_NE(g.tw->find(prefix + std::to_string(d)), nullptr) << prefix << d;
    // 3 (difficulty 5) first, so a marker left over from an earlier patient would show.
    for (auto [stage, marker] : {std::pair{3, 5}, {1, 3}, {2, 3}, {4, 0}, {0, 1}}) {
      // Patients 1 and 2 follow each other with the same marker d3. Switching by patient instead
      // of by difficulty could let one of them turn off what the other turned on.
      g.main->current_stage = stage;
      c.show(*g.main);
      EXPECT_EQ(activeOf(g, prefix, 5), std::vector<std::string>{prefix + std::to_string(marker)})
          << c.root << " stage " << stage;
    }
  }
}

TEST_F(Popups, StepAndHintTextsFollowTheStepAndAreEmptyPastTheTenth) {
  g.main->current_stage = 2;
  // Steps 0 and 9 are the ends of the valid range, 10 and -1 lie just outside. Without a range
  // check the message for step 10 would come from column 6 + 10 = 16, which is "Hint2.0", and the
  // hint for step -1 from column 15, which is "Mes2.9".
  for (int step : {0, 9, 10, -1}) {
    g.main->current_step = step;
    g.main->showCharaStepPopup();
    g.main->showHintPopup();
    const bool known = step >= 0 && step <= 9;
    const std::string suffix = "2." + std::to_string(step);
    EXPECT_EQ(uiText(g, "prefabPopupCharaStepBase/anim/base/Canvas/Text"),
              known ? "Mes" + suffix : "")
        << step;
    EXPECT_EQ(uiText(g, "prefabPopupHintBase/anim/base/Canvas/Text"), known ? "Hint" + suffix : "")
        << step;
  }
}

TEST_F(Popups, TheTutorialBubbleShowsUntilTheTutorialIsDone) {
  struct Case {
    const char* bubble;
    std::function<void(MainProcessCode&)> show;
  };
  const Case cases[] = {{"prefabPopupCharaSelectBase/anim/base/tutoBase",
                         [](MainProcessCode& m) { m.showCharaSelectPopup(); }},
                        {"prefabPopupCharaInfoBase/anim/base/tutoBase",
                         [](MainProcessCode& m) { m.showCharaInfoPopup(); }},
                        {"prefabPopupCharaStepBase/anim/base/tutoBase",
                         [](MainProcessCode& m) { m.showCharaStepPopup(); }}};
  for (const Case& c : cases) {
    // Going back to 0 checks that each show sets the bubble in both directions, not just hides it
    // once.
    for (int tuto : {0, 1, 0}) {
      g.main->data_tuto = tuto;
      c.show(*g.main);
      EXPECT_EQ(g.active(c.bubble), tuto == 0) << c.bubble << " data_tuto " << tuto;
    }
  }
}

TEST_F(Popups, TheStepPopupTakesInputBeforeTheHintPopup) {
  g.main->showCharaStepPopup();
  g.main->showHintPopup();  // opened while the step popup is open
  g.tw.frames(30);
  // A single close code for one frame must close one popup only; the hint popup, though opened
  // later, has to wait for the second press.
  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_chara_step);
  EXPECT_TRUE(g.main->popup_hint);

  g.input->input_status[0] = IC::INPUT_BUTTON_CLOSE;
  g.tw.frames(1);
  EXPECT_FALSE(g.main->popup_hint);
}

// Show and hide do not look at the flag: an open popup slides in again, a closed one out again.
TEST_F(Popups, AShowOnAnOpenPopupReplaysItsClip) {
  Animation* anim = MainProcessCode::animationAt(g.main->objectPopupCharaStepBase, "anim");
  ASSERT_NE(anim, nullptr);
  g.main->showCharaStepPopup();
  g.tw.frames(10);
  // The clip must have moved on first, or the time of 0 after the second show would prove nothing.
  ASSERT_GT(anim->state("popup_in")->time, 0.1f);
  g.main->showCharaStepPopup();
  EXPECT_TRUE(g.main->popup_chara_step);
  EXPECT_TRUE(anim->isPlaying("popup_in"));
  // Exactly 0 holds because no frame has run since the call.
  EXPECT_EQ(anim->state("popup_in")->time, 0.0f);

  g.main->hideCharaStepPopup();
  // These frames move the out clip away from its start, so the time of 0 below can only come from
  // the second hide.
  g.tw.frames(30);
  g.main->hideCharaStepPopup();
  EXPECT_FALSE(g.main->popup_chara_step);
  EXPECT_TRUE(anim->isPlaying("popup_out"));
  EXPECT_EQ(anim->state("popup_out")->time, 0.0f);
}

TEST_F(Popups, SwitchedPopupsAreActivatedAndDeactivated) {
  struct Case {
    const char* root;
    // Pointer to the popup's open flag, so the loop can check that flag and object change
    // together.
    bool MainProcessCode::*flag;
    std::function<void(MainProcessCode&)> show;
    std::function<void(MainProcessCode&)> hide;
  };
  const Case cases[] = {{"prefabPopupNetworkErrorBase", &MainProcessCode::popup_network_error,
                         [](MainProcessCode& m) { m.showNetworkErrorPopup(); },
                         [](MainProcessCode& m) { m.hideNetworkErrorPopup(); }},
                        {"prefabPopupReviewBase", &MainProcessCode::popup_review,
                         [](MainProcessCode& m) { m.showReviewPopup(); },
                         [](MainProcessCode& m) { m.hideReviewPopup(); }}};
  for (const Case& c : cases) {
    EXPECT_FALSE(g.active(c.root));
    // No frame runs between the calls and the checks: flag and root object must both have changed
    // by the time show or hide returns.
    c.show(*g.main);
    EXPECT_TRUE(g.main->*c.flag);
    EXPECT_TRUE(g.active(c.root));
    c.hide(*g.main);
    EXPECT_FALSE(g.main->*c.flag);
    EXPECT_FALSE(g.active(c.root));
  }
}

// The heart effects take no input and stay active; their clips leave them out of view.
TEST_F(Popups, HeartEffectsPlayOnceAndEndOutOfView) {
  struct Case {
    const char* root;
    const char* clip;
    std::function<void(MainProcessCode&, int)> show;
  };
  const Case cases[] = {
      {"prefabLifeInBase", "life_in_0", [](MainProcessCode& m, int i) { m.showLifeIn(i); }},
      {"prefabLifeOutBase", "life_out", [](MainProcessCode& m, int i) { m.showLifeOut(i); }}};
  for (const Case& c : cases) {
    GameObject* root = g.tw->find(c.root);
    ASSERT_NE(root, nullptr);
    c.show(*g.main, 0);
    EXPECT_TRUE(g.active(c.root));
    EXPECT_TRUE(MainProcessCode::animationAt(root, "anim")->isPlaying(c.clip));
    // By now the clip must have carried the heart below y = -10. That position is what hides it,
    // since the root is still active.
    g.tw.frames(70);
    EXPECT_TRUE(g.active(c.root));
    EXPECT_LT(root->find("anim/heart")->localPosition().y, -10) << c.root;
  }
}

}  // namespace
}  // namespace sorvane
