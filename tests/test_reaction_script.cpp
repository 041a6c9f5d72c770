// The characters' reaction script: every entry of the five characters' tables, the false
// reactions with their variants and durations, and the cases where a phase has no entry.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "play/play_code.h"
#include "play_fixture.h"

namespace sorvane {
namespace {

// Splits at whitespace. An empty string gives an empty list, which the rows without effects rely
// on.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The pictures of every step, in switching order.
struct StepPictures {
  // c is the character, compared with current_stage, and s the step, compared with current_step.
  int c, s;
  const char* pictures;
};
// The first picture of a row is the one its idle phase shows. There are 5 + 5 + 6 + 7 + 7 = 30
// rows, one for each step, and the entry count below depends on that.
const StepPictures kSteps[] = {
    {0, 0, "hiyoko_1_1 hiyoko_1_2 hiyoko_1_3 Text_1_1"},
    {0, 1, "hiyoko_2_1 hiyoko_2_2 hiyoko_2_3 memorie_2"},
    {0, 2, "hiyoko_3_1 hiyoko_3_2 hiyoko_3_3 hiyoko_3_4"},
    {0, 3, "hiyoko_4_1 hiyoko_4_2 hiyoko_4_3 memorie_4"},
    {0, 4, "hiyoko_5_0 hiyoko_5_1 hiyoko_5_2 hiyoko_5_3"},
    {1, 0, "piece_1_1 piece_1_2"},
    {1, 1, "piece_2_1 piece_2_2 piece_2_3 memorie_2"},
    {1, 2, "piece_3_1 piece_3_2"},
    {1, 3, "piece_4_1 piece_4_2 piece_4_3 piece_4_4 memorie_4"},
    {1, 4, "piece_5_1 piece_5_2"},
    {2, 0, "carzu_1_1 carzu_1_2"},
    {2, 1, "carzu_2_1 carzu_2_2 carzu_2_3 memorie_2"},
    {2, 2, "carzu_3_1 carzu_3_2"},
    {2, 3, "carzu_4_1 carzu_4_2 carzu_4_3 memorie_4"},
    {2, 4, "carzu_5_1 carzu_5_2"},
    {2, 5, "carzu_6_1 carzu_6_2"},
    {3, 0, "jeshy_1_1 jeshy_1_2"},
    {3, 1, "jeshy_2_1 jeshy_2_2 jeshy_2_3 memorie_2"},
    {3, 2, "jeshy_3_1 jeshy_3_2"},
    {3, 3, "jeshy_4_1 jeshy_4_2"},
    {3, 4, "jeshy_5_1 jeshy_5_2 jeshy_5_3 jeshy_5_4 memorie_5"},
    {3, 5, "jeshy_6_1 jeshy_6_2"},
    {3, 6, "jeshy_7_1 jeshy_7_2"},
    {4, 0, "kittesu_1_1 kittesu_1_2"},
    {4, 1, "kittesu_2_1 kittesu_2_2"},
    {4, 2, "kittesu_3_1 kittesu_3_2 kittesu_3_3 memorie_3"},
    {4, 3, "kittesu_4_1 kittesu_4_2"},
    {4, 4, "kittesu_5_1 kittesu_5_2 kittesu_5_3 memorie_5"},
    {4, 5, "kittesu_6_1 kittesu_6_2"},
    {4, 6, "kittesu_7_1 kittesu_7_2"},
};

// Success phases; a memory scene is written out as duration, background 1, music 2 and end.
struct PhaseCase {
  // p is the phase passed to setCharaAnim. It starts at 1 here, because phase 0 is the idle phase
  // and is checked from kSteps.
  int c, s, p;
  // Pictures that must be on; the step's other pictures in kSteps must be off.
  const char* on;
  float duration;
  int background;      // -1: unchanged
  int music;           // -1: unchanged
  const char* sounds;  // "effect@delay ..."
  // An ending phase leaves chara_anim_type at 99 instead of its own number.
  bool end;
};
// A phase may be missing here only if the script has no entry for it, since the first test
// compares the totals.
const PhaseCase kPhases[] = {
    {0, 0, 1, "hiyoko_1_2", 2, -1, -1, "", false},
    {0, 0, 2, "hiyoko_1_3 Text_1_1", 12, -1, 1, "", true},
    {0, 1, 1, "hiyoko_2_2 hiyoko_2_3", 5, -1, -1, "", false},
    {0, 1, 2, "hiyoko_2_3 memorie_2", 11, 1, 2, "", true},
    {0, 2, 1, "hiyoko_3_2", 2, -1, -1, "", false},
    {0, 2, 2, "hiyoko_3_3", 2, -1, -1, "", false},
    {0, 2, 3, "hiyoko_3_4", 5, -1, -1, "1@0 1@1.8 1@3.6", true},
    {0, 3, 1, "hiyoko_4_2 hiyoko_4_3", 5, -1, -1, "", false},
    {0, 3, 2, "hiyoko_4_3 memorie_4", 8, 1, 2, "", true},
    {0, 4, 1, "hiyoko_5_1", 4, 2, -1, "", false},
    {0, 4, 2, "hiyoko_5_2", 12, -1, -1, "2@0 2@0.3 2@0.6 2@0.9 2@1.2", false},
    {0, 4, 3, "hiyoko_5_3", 6, -1, -1, "", true},
    {1, 0, 1, "piece_1_2", 5, 0, -1, "", true},
    {1, 1, 1, "piece_2_2 piece_2_3", 5, -1, -1, "", false},
    {1, 1, 2, "piece_2_3 memorie_2", 7, 1, 2, "", true},
    {1, 2, 1, "piece_3_2", 7, 0, -1, "", true},
    {1, 3, 1, "piece_4_2 piece_4_3", 5, -1, -1, "", false},
    {1, 3, 2, "piece_4_4 memorie_4", 9, 1, 2, "", true},
    {1, 4, 1, "piece_5_2", 12, -1, -1, "", true},
    {2, 0, 1, "carzu_1_2", 9, 0, -1, "", true},
    {2, 1, 1, "carzu_2_2 carzu_2_3", 5, -1, -1, "", false},
    {2, 1, 2, "carzu_2_3 memorie_2", 10, 1, 2, "", true},
    {2, 2, 1, "carzu_3_2", 16, 0, -1, "", true},
    {2, 3, 1, "carzu_4_2 carzu_4_3", 5, -1, -1, "", false},
    {2, 3, 2, "carzu_4_3 memorie_4", 9, 1, 2, "", true},
    {2, 4, 1, "carzu_5_2", 14, 2, -1, "3@9.5 3@10.5", true},
    {2, 5, 1, "carzu_6_2", 22, 0, -1, "3@7.16 3@7.83 3@8.5 3@9.16", true},
    {3, 0, 1, "jeshy_1_2", 8, 0, -1, "", true},
    {3, 1, 1, "jeshy_2_2 jeshy_2_3", 5, -1, -1, "", false},
    {3, 1, 2, "jeshy_2_3 memorie_2", 9, 1, 2, "", true},
    {3, 2, 1, "jeshy_3_2", 8, 0, -1, "", true},
    {3, 3, 1, "jeshy_4_2", 17, 0, 1, "", true},
    {3, 4, 1, "jeshy_5_2 jeshy_5_3", 5, -1, -1, "", false},
    {3, 4, 2, "jeshy_5_4 memorie_5", 10, 1, 2, "", true},
    {3, 5, 1, "jeshy_6_2", 21, 0, -1, "", true},
    {3, 6, 1, "jeshy_7_2", 18, 0, -1, "", true},
    {4, 0, 1, "kittesu_1_2", 6, 0, -1, "", true},
    {4, 1, 1, "kittesu_2_2", 7, 0, -1, "", true},
    {4, 2, 1, "kittesu_3_2 kittesu_3_3", 5, -1, -1, "", false},
    {4, 2, 2, "kittesu_3_3 memorie_3", 9, 1, 2, "", true},
    {4, 3, 1, "kittesu_4_2", 5, 0, -1, "", true},
    {4, 4, 1, "kittesu_5_2 kittesu_5_3", 5, -1, -1, "", false},
    {4, 4, 2, "kittesu_5_3 memorie_5", 11, 1, 2, "", true},
    {4, 5, 1, "kittesu_6_2", 11, 0, -1, "", true},
    {4, 6, 1, "kittesu_7_2", 15, 0, -1, "", true},
};

// Step groups of each character, indexed by character; they bound the loop that looks for groups
// wrongly left on.
const int kStepGroups[] = {5, 5, 6, 7, 7};
const char* const kRoot = "prefabPlayBase/anim/base/charas/";

// Each test starts in play at character 0, step 0, and then picks its own step through at().
// Results are read back from the scene objects, the timer, the sound object and the log.
struct ReactionScriptTest : ::testing::Test {
  void SetUp() override {
    play = g.play;
    ASSERT_NE(play, nullptr);
    g.enter(0, 0);
  }

  // Writes the selection only; the scene follows with the next setCharaAnim.
  void at(int c, int s) {
    g.main->current_stage = c;
    g.main->current_step = s;
  }
  std::string chara(int c) { return std::string(kRoot) + "Chara" + std::to_string(c); }
  // For c = 3 and s = 6 this is "prefabPlayBase/anim/base/charas/Chara3/Step6".
  std::string step(int c, int s) { return chara(c) + "/Step" + std::to_string(s); }
  // A list rather than one number, so that no background and two at once can both be told from the
  // expected one.
  std::vector<int> backgroundsOn() {
    std::vector<int> on;
    for (int n = 0; n < 3; ++n)
      if (g.active("prefabPlayBase/anim/base/bg" + std::to_string(n))) on.push_back(n);
    return on;
  }
  // Hides all three, so that a background seen afterwards was switched on by the call under test,
  // and an empty list means that the call left backgrounds alone.
  void clearBackgrounds() {
    for (int n = 0; n < 3; ++n)
      g.tw->find("prefabPlayBase/anim/base/bg" + std::to_string(n))->setActive(false);
  }
  // Only character c's root is on, with only `group` (or none) of its step groups and false
  // objects.
  void expectOnlyGroup(int c, const std::string& group) {
    // Groups are compared by full path, so an empty `group` equals none of them and all must be
    // off. Step groups and false objects share the one argument: showing a false reaction also
    // requires every step group to be hidden, and the other way round.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.active(chara(i)), i == c) << "Chara" << i;
    for (int s = 0; s < kStepGroups[c]; ++s)
      EXPECT_EQ(g.active(step(c, s)), step(c, s) == group) << step(c, s);
    for (const std::string& f : play->script().chara(c)->false_objects)
      EXPECT_EQ(g.active(chara(c) + "/" + f), chara(c) + "/" + f == group) << f;
  }

  test::PlayGame g;
  PlayCode* play = nullptr;
};

TEST_F(ReactionScriptTest, TheScriptHoldsExactlyTheTablesPicturesAndPhases) {
  // Counts the phases that really have an entry. The tables give 30 idle and 45 success phases, so
  // 75 are expected, and an extra entry in any listed step breaks the sum.
  int entries = 0;
  for (const StepPictures& st : kSteps) {
    const ReactionScript::Chara* ch = play->script().chara(st.c);
    ASSERT_NE(ch, nullptr);
    ASSERT_LT(st.s, static_cast<int>(ch->steps.size()));
    EXPECT_EQ(ch->steps[st.s].pictures, words(st.pictures)) << st.c << "/" << st.s;
    // A slot within the phase list may still be empty, so the lookup is tested for null instead of
    // adding up the sizes.
    for (int p = 0; p < static_cast<int>(ch->steps[st.s].phases.size()); ++p)
      entries += play->script().phase(st.c, st.s, p) != nullptr;
  }
  // Fixing the number of steps closes a gap in the count above, which would not notice a step that
  // kSteps does not list.
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(play->script().chara(c)->step_groups, kStepGroups[c]);
    EXPECT_EQ(play->script().chara(c)->steps.size(), c < 2 ? 5u : c == 2 ? 6u : 7u);
  }
  for (const PhaseCase& e : kPhases) {
    const ReactionScript::Phase* p = play->script().phase(e.c, e.s, e.p);
    // Fatal, because the entry is read just below.
    ASSERT_NE(p, nullptr) << e.c << "/" << e.s << "/" << e.p;
    std::vector<std::pair<int, float>> sounds;
    for (const std::string& w : words(e.sounds))
      sounds.emplace_back(std::stoi(w), std::stof(w.substr(w.find('@') + 1)));
    EXPECT_EQ(p->sounds, sounds) << e.c << "/" << e.s << "/" << e.p;
  }
  // Every step has its idle phase besides the success phases of the table.
  EXPECT_EQ(entries, static_cast<int>(std::size(kSteps) + std::size(kPhases)));
  // One past the last character gives null, not an out-of-range access.
  EXPECT_EQ(play->script().chara(5), nullptr);
}

TEST_F(ReactionScriptTest, EveryIdlePhaseShowsTheFirstPictureOnBackgroundZeroUntimed) {
  for (const StepPictures& st : kSteps) {
    SCOPED_TRACE(std::to_string(st.c) + "/" + std::to_string(st.s));
    at(st.c, st.s);
    clearBackgrounds();
    // The text "null" asks for the ordinary pictures of the step; "false0" and "false1" name the
    // false reactions.
    play->setCharaAnim("null", 0);
    expectOnlyGroup(st.c, step(st.c, st.s));
    const auto pics = words(st.pictures);
    for (size_t i = 0; i < pics.size(); ++i)
      EXPECT_EQ(g.active(step(st.c, st.s) + "/" + pics[i]), i == 0) << pics[i];
    EXPECT_EQ(backgroundsOn(), std::vector<int>{0});
    // A timer of 0 is how an untimed phase reads.
    EXPECT_EQ(play->chara_anim_timer, 0.0f);
    EXPECT_EQ(play->chara_anim_type, 0);
  }
}

TEST_F(ReactionScriptTest, EverySuccessPhaseSwitchesTimesAndStartsWhatTheTableSays) {
  for (const PhaseCase& e : kPhases) {
    SCOPED_TRACE(std::to_string(e.c) + "/" + std::to_string(e.s) + "/" + std::to_string(e.p));
    at(e.c, e.s);
    clearBackgrounds();
    // Known starting value: a row without music expects 0 to survive, and a row with music expects
    // its own number.
    g.sound->bgm_index = 0;  // as if the main music played
    // Drops invocations still pending from before, so that isInvoking below speaks for this call
    // alone.
    play->cancelInvoke();

    play->setCharaAnim("null", e.p);

    expectOnlyGroup(e.c, step(e.c, e.s));
    std::set<std::string> on;
    for (const std::string& w : words(e.on)) on.insert(w);
    for (const StepPictures& st : kSteps) {
      // Only the pictures of the current step are looked up; the other steps are covered by their
      // hidden groups.
      if (st.c != e.c || st.s != e.s) continue;
      for (const std::string& pic : words(st.pictures))
        EXPECT_EQ(g.active(step(e.c, e.s) + "/" + pic), on.count(pic) == 1) << pic;
    }
    EXPECT_FLOAT_EQ(play->chara_anim_timer, e.duration);
    EXPECT_EQ(backgroundsOn(),
              e.background < 0 ? std::vector<int>{} : std::vector<int>{e.background});
    // With no music in the row, the 0 set above must still be there.
    EXPECT_EQ(g.sound->bgm_index, e.music < 0 ? 0 : e.music);
    // Character 0, step 0 shows both cases: phase 1 leaves 1, while phase 2 ends the step and
    // leaves 99.
    EXPECT_EQ(play->chara_anim_type, e.end ? 99 : e.p);

    // The effects come on the scaled clock from this call, each once.
    const auto sounds = words(e.sounds);
    for (int fx = 1; fx <= 3; ++fx) {
      const bool wanted = std::string(e.sounds).find(std::to_string(fx) + "@") != std::string::npos;
      EXPECT_EQ(play->isInvoking("invoke_se" + std::to_string(fx)), wanted) << fx;
    }
    // Each counted effect moves the rotating channel on, so its changes time the effects.
    std::vector<float> played;
    // Read after the call, so an effect with delay 0 is counted only if it plays in a later frame
    // and not inside setCharaAnim.
    int last = g.sound->se_count;
    const double t0 = g.tw->time().time;
    // Stops as soon as the expected number was heard, so a row without effects runs no frame. The
    // limit of 1380 frames lets a missing effect fail the size check instead of looping forever.
    for (int f = 0; f < 60 * 23 && played.size() < sounds.size(); ++f) {
      g.tw.frames(1);
      if (g.sound->se_count != last) played.push_back(static_cast<float>(g.tw->time().time - t0));
      last = g.sound->se_count;
    }
    // Fatal, because the loop below indexes both lists together.
    ASSERT_EQ(played.size(), sounds.size());
    // An effect is noticed only once its frame has run, so the measured time can trail the delay.
    // The tolerance of 0.02 leaves room for one frame of 1/60 second, about 0.017.
    for (size_t i = 0; i < sounds.size(); ++i)
      EXPECT_NEAR(played[i], std::stof(sounds[i].substr(sounds[i].find('@') + 1)), 0.02)
          << sounds[i];
  }
}

TEST_F(ReactionScriptTest, FalseReactionsShowTheStepsVariantForTheirDuration) {
  struct Case {
    int c, s;
    const char* false0;
    const char* false1;
    // Duration expected for "false1", which depends on the character; "false0" lasts 1 second in
    // every case.
    float fatal;
  };
  // The variant follows the step: character 3 uses B at step 5 and C at step 6, character 4 uses B
  // at step 4 and C at 5 and 6. Step 9 lies past the last group and still has to give a variant, A
  // for character 3 but C for character 4.
  const Case cases[] = {
      {0, 0, "False0", "False1", 4},   {0, 4, "False0", "False1", 4},
      {1, 2, "False0", "False1", 6},   {2, 5, "False0", "False1", 6},
      {3, 0, "False0A", "False1A", 1}, {3, 2, "False0A", "False1A", 1},
      {3, 3, "False0A", "False1A", 1}, {3, 4, "False0A", "False1A", 1},
      {3, 5, "False0B", "False1B", 1}, {3, 6, "False0C", "False1C", 1},
      {3, 9, "False0A", "False1A", 1}, {4, 0, "False0A", "False1A", 1},
      {4, 3, "False0A", "False1A", 1}, {4, 4, "False0B", "False1B", 1},
      {4, 5, "False0C", "False1C", 1}, {4, 6, "False0C", "False1C", 1},
      {4, 9, "False0C", "False1C", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.c) + "/" + std::to_string(k.s));
    at(k.c, k.s);
    // Emptied for each case, so that the count of 1 belongs to the single call that follows.
    g.tw->log().clear();
    play->setCharaAnim("false0", -1);
    EXPECT_EQ(g.tw->log().count("########## call set chara anim...:-1"), 1);
    expectOnlyGroup(k.c, chara(k.c) + "/" + k.false0);
    EXPECT_FLOAT_EQ(play->chara_anim_timer, 1.0f);
    EXPECT_EQ(play->chara_anim_type, -1);
    // Called straight after "false0", so the check also shows that the first false object is
    // switched off again.
    play->setCharaAnim("false1", -1);
    expectOnlyGroup(k.c, chara(k.c) + "/" + k.false1);
    EXPECT_FLOAT_EQ(play->chara_anim_timer, k.fatal);
  }
}

TEST_F(ReactionScriptTest, APhaseWithoutEntryKeepsThePicturesAndSetsNoDuration) {
  // Character 1, step 3, idle: its group and first picture only, background 0, untimed.
  at(1, 3);
  clearBackgrounds();
  play->setCharaAnim("null", 0);
  expectOnlyGroup(1, step(1, 3));
  // All five pictures of the step are named, so a later one left on would be found.
  for (const char* pic : {"piece_4_1", "piece_4_2", "piece_4_3", "piece_4_4", "memorie_4"})
    EXPECT_EQ(g.active(step(1, 3) + "/" + pic), std::string(pic) == "piece_4_1") << pic;
  EXPECT_EQ(backgroundsOn(), std::vector<int>{0});
  EXPECT_EQ(play->chara_anim_timer, 0.0f);

  // Character 1, step 1 ends at phase 2: phase 3 leaves phase 2's pictures and times nothing.
  at(1, 1);
  // Phase 2 leaves a duration of 7 and the type 99. The values 0 and 3 checked at the end can
  // therefore only come from the call for phase 3.
  play->setCharaAnim("null", 2);
  g.tw->log().clear();
  play->setCharaAnim("null", 3);
  EXPECT_EQ(g.tw->log().count("########## call set chara anim...:3"), 1);
  expectOnlyGroup(1, step(1, 1));
  // These two are phase 2's pictures. With piece_2_1 still off, the step has not fallen back to
  // its idle picture either.
  EXPECT_TRUE(g.active(step(1, 1) + "/memorie_2"));
  EXPECT_TRUE(g.active(step(1, 1) + "/piece_2_3"));
  EXPECT_FALSE(g.active(step(1, 1) + "/piece_2_1"));
  EXPECT_EQ(play->chara_anim_timer, 0.0f);
  EXPECT_EQ(play->chara_anim_type, 3);
}

TEST_F(ReactionScriptTest, StepGroupsShowOnlyWithinTheCharactersLimit) {
  struct Case {
    // The limit is exclusive: step 5 shows with a limit of 6 but not with 5. Character 0 shows
    // step 4 even with a limit of 3, because its own five groups count.
    int c, s, step_max;
    bool shown;
  };
  // Characters 0 and 1 count their five groups; the others go by STEP_MAX.
  for (Case k :
       {Case{0, 4, 3, true}, Case{1, 4, 2, true}, Case{2, 5, 6, true}, Case{2, 5, 5, false},
        Case{3, 6, 7, true}, Case{3, 6, 6, false}, Case{4, 2, 2, false}}) {
    SCOPED_TRACE(std::to_string(k.c) + "/" + std::to_string(k.s) + " STEP_MAX " +
                 std::to_string(k.step_max));
    // Column 4 of the character's row holds the limit as text. It is changed before the call,
    // which has to go by the new value.
    g.data->DATA_CHARA_TABLE[static_cast<size_t>(k.c * DataCode::DATA_CHARA_TABLE_ROW + 4)] =
        std::to_string(k.step_max);
    at(k.c, k.s);
    play->setCharaAnim("null", 0);
    // A step outside the limit expects an empty group: the character's root stays on with nothing
    // below it shown.
    expectOnlyGroup(k.c, k.shown ? step(k.c, k.s) : std::string());
  }
}

TEST_F(ReactionScriptTest, TheMemorySceneLeavesItsMusicRunningAndTheNextStepRestoresTheRoom) {
  at(0, 1);
  // Music 2 is the one that character 0, step 1, phase 2 asks for, so the call finds it already
  // playing.
  g.sound->playBGM(2, true);
  g.sound->bgmPlayer()->setClip("Audio/bgm0");  // a restart would put the memory music back
  play->setCharaAnim("null", 2);
  EXPECT_EQ(g.sound->bgmPlayer()->clip(), "Audio/bgm0");
  // The background must still change, even though the music is left alone.
  EXPECT_EQ(backgroundsOn(), std::vector<int>{1});

  at(0, 4);
  // This entry sets background 2, while the one for phase 2 names none and so has to leave it on.
  play->setCharaAnim("null", 1);
  EXPECT_EQ(backgroundsOn(), std::vector<int>{2});
  play->setCharaAnim("null", 2);
  EXPECT_EQ(backgroundsOn(), std::vector<int>{2});  // background stays until an entry changes it
  at(0, 5);
  g.main->current_stage = 1;
  g.main->current_step = 0;
  // The idle phase of another character's step brings background 0 back, without any clearing in
  // between.
  play->setCharaAnim("null", 0);
  EXPECT_EQ(backgroundsOn(), std::vector<int>{0});
}

}  // namespace
}  // namespace sorvane
