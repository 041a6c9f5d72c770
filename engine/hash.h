// A 64-bit hash of a run of values, eight bytes at a time, for caches and change checks (the
// frame signature runs it over every item of every frame, still or not). Each step is a bijection
// of the state, so one changed value always changes the result. Not for anything an attacker picks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/math.h"

namespace sorvane {

class Hash {
 public:
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (sizeof(T) <= sizeof(uint64_t)) {
      uint64_t w = 0;
      std::memcpy(&w, &v, sizeof v);
      word(w);
    } else {
      bytes(&v, sizeof v);
    }
  }
  void add(const std::string& s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  void add(Vec2 v) {
    add(v.x);
    add(v.y);
  }
  void add(Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(Color c) {
    add(c.r);
    add(c.g);
    add(c.b);
    add(c.a);
  }
  uint64_t value() const { return h_; }

 private:
  void word(uint64_t w) {
    h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 29;  // high bits reach the low ones, which the multiply alone never does
  }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= sizeof(uint64_t); n -= sizeof(uint64_t), b += sizeof(uint64_t)) {
      uint64_t w;
      std::memcpy(&w, b, sizeof w);
      word(w);
    }
    if (n > 0) {
      uint64_t w = 0;
      std::memcpy(&w, b, n);
      word(w);
    }
  }
  uint64_t h_ = 14695981039346656037ull;
};

}  // namespace sorvane
