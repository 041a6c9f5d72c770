// The world's random picks: std::mt19937's numbers, which the standard fixes for every library,
// mapped to ranges by rules of our own, since the standard's distributions are left to each library
// (libstdc++ and libc++ draw differently from the same numbers). One seed, the same picks on every
// build.
#pragma once

#include <cstdint>
#include <random>

namespace sorvane {

class Random {
 public:
  explicit Random(uint64_t seed) : gen_(static_cast<uint32_t>(seed)) {}  // the low 32 bits

  uint32_t next() { return static_cast<uint32_t>(gen_()); }  // the generator's own number

  // Uniform in [0, n) for n > 0 (0 when n is 0): Lemire's multiply-and-reject, which draws again
  // only for the few numbers that would make some results likelier than others.
  uint32_t below(uint32_t n) {
    if (n == 0) return 0;
    uint64_t m = uint64_t{next()} * n;
    if (static_cast<uint32_t>(m) < n) {
      const uint32_t threshold = static_cast<uint32_t>(-n) % n;  // 2^32 mod n
      while (static_cast<uint32_t>(m) < threshold) m = uint64_t{next()} * n;
    }
    return static_cast<uint32_t>(m >> 32);
  }

  // Uniform in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const auto span = static_cast<uint32_t>(int64_t{max_exclusive} - min);
    return static_cast<int>(int64_t{min} + below(span));
  }

  // Uniform in [0, 1): the 24 high bits, every float of that grid equally likely and 1 never.
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 gen_;
};

}  // namespace sorvane
