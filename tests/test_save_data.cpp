// Save data: first launch defaults, later launches, a wiped marker, and the sound switch carried
// over to the next launch.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game_fixture.h"
#include "scenes/intro_code.h"

namespace sorvane {
namespace {

using test::Game;

// Gives the position of the first log line whose text equals `line` exactly, or -1 when there is
// none, so two positions can be compared for order.
int logIndex(const Log& log, const std::string& line) {
  int i = 0;
  for (const auto& l : log.lines()) {
    if (l.text == line) return i;
    ++i;
  }
  return -1;
}

TEST(SaveData, AnEmptyStoreGetsTheFirstLaunchDefaults) {
  Game g;
  KeyValueStore& store = g.tw->store();
  // Six single keys (check, data_volume, data_launch_count, data_is_review, data_review_count,
  // data_tuto) plus three arrays of five: 6 + 3 * 5 = 21.
  EXPECT_EQ(store.size(), 21u);
  EXPECT_EQ(store.getInt("check"), 1);
  EXPECT_EQ(store.getFloat("data_volume"), 1.0f);
  EXPECT_EQ(store.getInt("data_launch_count"), 1);
  EXPECT_EQ(store.getInt("data_open[0]"), 1);
  for (const char* key : {"data_is_review", "data_review_count", "data_tuto"}) {
    EXPECT_TRUE(store.hasKey(key)) << key;
    // The fallback of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(store.getInt(key, -1), 0) << key;
  }
  for (int i = 0; i < 5; ++i) {
    for (const char* prefix : {"data_open[", "data_step[", "data_step_finish["}) {
      const std::string key = prefix + std::to_string(i) + "]";
      if (key == "data_open[0]") continue;
      EXPECT_TRUE(store.hasKey(key)) << key;
      EXPECT_EQ(store.getInt(key, -1), 0) << key;
    }
  }
  const int reset = logIndex(g.tw->log(), "=== RESET DATA ===");
  const int save = logIndex(g.tw->log(), "=== SAVE DATA ===");
  // Must stop the test here: with reset at -1, the order check below would pass for any save line
  // found.
  ASSERT_GE(reset, 0);
  EXPECT_GT(save, reset);
  EXPECT_EQ(g.tw->log().count("=== CONTINUE DATA ==="), 0);
}

TEST(SaveData, ALaterLaunchContinuesAndCountsTheLaunch) {
  Game g;
  g.main->data_step[2] = 3;
  g.main->data_step_finish[4] = 6;
  g.main->data_tuto = 1;
  g.main->saveData();
  g.tw.frames(1);  // the store is committed at the end of the frame

  g.restart();
  // The first launch logged a reset, so these counts also rely on the log starting afresh at the
  // restart.
  EXPECT_EQ(g.tw->log().count("=== CONTINUE DATA ==="), 1);
  EXPECT_EQ(g.tw->log().count("=== RESET DATA ==="), 0);
  EXPECT_EQ(g.main->data_launch_count, 2);
  EXPECT_EQ(g.main->data_step[2], 3);
  EXPECT_EQ(g.main->data_step_finish[4], 6);
  EXPECT_EQ(g.main->data_tuto, 1);
  EXPECT_EQ(g.main->data_open[0], 1);
  // Commits the count of 2, which the next launch must read to arrive at 3.
  g.tw.frames(1);
  g.restart();
  EXPECT_EQ(g.main->data_launch_count, 3);
}

// A save may hold any int: the counters stop at the limit instead of overflowing.
TEST(SaveData, CountersStopAtTheLargestInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  Game g;
  g.main->data_launch_count = kMax;
  g.main->data_review_count = kMax;
  g.main->saveData();
  g.tw.frames(1);

  g.restart();
  EXPECT_EQ(g.main->data_launch_count, kMax);
  g.tw.frames(1);
  auto* intro = g.tw->findComponent<IntroCode>();
  ASSERT_NE(intro, nullptr);
  // With the threshold at the int limit too, a count that can't grow further still reaches it;
  // asking for the review then sets the count back to 0.
  g.tw->findComponent<DataCode>()->SYSTEM_REVIEW_SHOW_COUNT = kMax;
  intro->invokeTopIn();  // counts the visit: at the limit, that asks for the review
  EXPECT_EQ(g.main->data_review_count, 0);
  EXPECT_TRUE(g.main->popup_review);
}

// Builds the world by hand instead of using Game, because the store has to be filled before the
// main scene loads and reads it.
TEST(SaveData, AStoreWhoseMarkerIsZeroIsTreatedAsEmpty) {
  test::TestWorld tw(test::shippedAssets());
  tw->store().setInt("check", 0);
  tw->store().setInt("data_step[1]", 4);
  tw->store().setInt("data_launch_count", 7);
  tw->store().setInt("data_open[3]", 1);
  tw->loadScene("Scenes/Main");
  auto* main = tw->findComponent<MainProcessCode>();
  EXPECT_EQ(tw->log().count("=== RESET DATA ==="), 1);
  EXPECT_EQ(main->data_step[1], 0);
  EXPECT_EQ(main->data_launch_count, 1);
  // The leftover 4 and 1 must be overwritten in the store as well, not just ignored when the
  // fields are filled.
  EXPECT_EQ(tw->store().getInt("data_step[1]"), 0);
  EXPECT_EQ(tw->store().getInt("data_open[3]"), 0);
  EXPECT_EQ(tw->store().getInt("check"), 1);
}

TEST(SaveData, SoundOffCarriesOverToTheNextLaunch) {
  Game g;
  g.main->data_volume = 0;
  g.main->saveData();
  g.tw.frames(1);
  g.restart();
  // Loading restores only the field; the players get the volume later.
  EXPECT_EQ(g.main->data_volume, 0.0f);
  g.tw.frames(1);  // the first main-loop frame applies it
  EXPECT_EQ(g.sound->bgmPlayer()->volume(), 0.0f);
  EXPECT_EQ(g.sound->channel(0)->volume(), 0.0f);
}

TEST(SaveData, AMissingKeyReadsAsZero) {
  Game g;
  g.tw.frames(1);
  // The "check" marker stays, so the next launch continues. A reset would bring back the defaults
  // of 1 for both keys, which is how the zeros below tell the two paths apart.
  g.tw->store().deleteKey("data_volume");
  g.tw->store().deleteKey("data_open[0]");
  g.tw.frames(1);
  g.restart();
  EXPECT_EQ(g.main->data_volume, 0.0f);
  EXPECT_EQ(g.main->data_open[0], 0);
}

}  // namespace
}  // namespace sorvane
