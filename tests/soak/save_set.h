// The 21 saved entries of one moment, read from the key-value store or from the game controller's
// fields, so the soak can compare what is on disk, in memory and after a relaunch.
#pragma once

#include <array>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sorvane {

class KeyValueStore;
class MainProcessCode;

struct SaveSet {
  int check = 0;
  int is_review = 0;
  float volume = 0;
  int launch_count = 0;
  int review_count = 0;
  int tuto = 0;
  std::array<int, 5> open{};
  std::array<int, 5> step{};
  std::array<int, 5> step_finish{};

  static SaveSet fromStore(const KeyValueStore& store);
  static SaveSet fromValues(const std::map<std::string, std::variant<int, float>, std::less<>>& v);
  static SaveSet fromController(const MainProcessCode& main);  // check reads as 1

  // What is wrong with the set: a step outside 0..step_max[i], a flag that is not 0 or 1.
  std::vector<std::string> problems(const std::array<int, 5>& step_max) const;
  // The entries that differ, by key ("data_step[2] 3 != 2"); launch counts are left out.
  std::vector<std::string> differences(const SaveSet& other) const;
  std::string describe() const;  // one line, for reports
};

}  // namespace sorvane
