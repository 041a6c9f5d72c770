// The first picks of a few seeds and ranges, pinned: what engine/random.h must draw on every
// standard library and compiler. Checked natively by tests/test_random.cpp and in the browser
// build by tests/random/web_check.cpp; the numbers come from a separate implementation of
// MT19937 and of the two rules, not from this engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/random.h"

namespace sorvane::random_table {

struct RangeCase {
  uint64_t seed;
  int min, max_exclusive;
  int first[6];
};

inline constexpr RangeCase kRanges[] = {
    {1, 1, 101, {42, 100, 73, 94, 1, 13}},
    {7, 1, 101, {8, 23, 78, 32, 44, 98}},  // the title's rectangle-ad pick
    {7, 0, 3, {0, 0, 2, 0, 1, 2}},
    {42, 0, 10, {3, 7, 9, 1, 7, 7}},
    {2024, -5, 6, {1, 3, 2, 3, -3, 1}},
    {0, 0, 1000000, {548813, 592844, 715189, 844265, 602763, 857945}},
    {7, 0, 2147483647, {163870807, 488206945, 1674862859, 684987642, 941476641, 2100717672}},
    {1,
     -2147483647 - 1,
     2147483647,
     {-356387804, 2135392490, 946286475, 1857819719, -2146992386, -1597193336}},
    // A span of 3 * 2^30 rejects a quarter of the numbers: seed 3 draws ten for these six.
    {3,
     -2147483647 - 1,
     1073741824,
     {-373239409, 133620154, 558181602, -313603505, 728899837, -739608594}},
    {4294967303, 1, 101, {8, 23, 78, 32, 44, 98}},  // 2^32 + 7: only the low 32 bits seed
};

// The float in [0, 1), as multiples of 2^-24.
struct UnitCase {
  uint64_t seed;
  uint32_t first[4];
};

inline constexpr UnitCase kUnits[] = {
    {1, {6996468, 16729984, 12085039, 15645716}},
    {7, {1280240, 3814116, 13084866, 5351465}},
    {42, {6283740, 13363773, 15950339, 3077525}},
};

// One line per pick that differs from the table; none when all agree.
inline std::vector<std::string> mismatches() {
  std::vector<std::string> out;
  for (const RangeCase& c : kRanges) {
    Random r(c.seed);
    for (int i = 0; i < 6; ++i) {
      const int got = r.range(c.min, c.max_exclusive);
      if (got != c.first[i])
        out.push_back("seed " + std::to_string(c.seed) + " range [" + std::to_string(c.min) + ", " +
                      std::to_string(c.max_exclusive) + ") pick " + std::to_string(i) + ": " +
                      std::to_string(got) + ", expected " + std::to_string(c.first[i]));
    }
  }
  for (const UnitCase& c : kUnits) {
    Random r(c.seed);
    for (int i = 0; i < 4; ++i) {
      const float got = r.unit();
      const float want = static_cast<float>(c.first[i]) / 16777216.0f;
      if (got != want)
        out.push_back("seed " + std::to_string(c.seed) + " unit pick " + std::to_string(i) + ": " +
                      std::to_string(got) + ", expected " + std::to_string(want));
    }
  }
  return out;
}

}  // namespace sorvane::random_table
