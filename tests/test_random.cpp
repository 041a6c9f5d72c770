// Random picks: the pinned table of first draws, the edges of the two rules, and the world's
// picks following its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "random/table.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

TEST(Random, FirstPicksMatchTheTable) {
  const auto bad = random_table::mismatches();
  EXPECT_TRUE(bad.empty()) << bad.size() << " picks differ, the first: " << bad.front();
}

TEST(Random, RangesStayInsideAndEmptyOnesGiveTheirStart) {
  Random r(99);
  struct Case {
    int min, max_exclusive;
  };
  for (const Case c :
       {Case{0, 1}, Case{-3, -1}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 1, INT_MAX}})
    for (int i = 0; i < 2000; ++i) {
      const int v = r.range(c.min, c.max_exclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max_exclusive);
    }
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, -5), 5);
  EXPECT_EQ(r.below(0), 0u);
}

TEST(Random, UnitNeverReachesOne) {
  Random r(1);
  float top = 0;
  for (int i = 0; i < 100000; ++i) top = std::max(top, r.unit());
  EXPECT_LT(top, 1.0f);
  EXPECT_GT(top, 0.999f);
}

TEST(Random, TheWorldDrawsFromItsSeed) {
  WorldOptions o;
  o.seed = 7;
  test::TestWorld tw(test::fixtureAssets(), test::tempDir("random"), o);
  EXPECT_EQ(tw->randomRange(1, 101), 8);
  EXPECT_EQ(tw->randomRange(1, 101), 23);
  EXPECT_EQ(tw->randomValue(), 13084866 / 16777216.0f);  // the third number of seed 7
}

}  // namespace
}  // namespace sorvane
