// The characters' scripted reactions as data: for every character, step and phase, which pictures
// are on, how long the phase lasts and what else it starts. Read from "Play/ReactionScript".
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

class Log;
class Value;

class ReactionScript {
 public:
  // One phase of a step: 0 the idle picture, 1 and up the success reaction.
  struct Phase {
    std::vector<std::string> on;  // the step's pictures that are on; the others go off
    std::optional<float> duration;
    std::optional<int> background;
    std::optional<int> music;
    std::vector<std::pair<int, float>> sounds;  // sound effect 1..3, delay in seconds
    bool end = false;                           // the last success phase of its step
  };
  struct Step {
    std::vector<std::string> pictures;         // in switching order
    std::vector<std::optional<Phase>> phases;  // by phase number; empty slots have no entry
  };
  struct Chara {
    std::string root;  // "Chara0"
    int step_groups = 0;
    bool limit_by_step_max = false;  // step groups shown below STEP_MAX, else below step_groups
    float fatal_duration = 0;
    std::vector<std::string> false_objects;   // switched off in this order
    std::vector<std::string> false_variants;  // letter by step; empty: one false object per kind
    std::string false_variant_beyond;         // the letter of steps past the list
    std::vector<Step> steps;
  };

  // Replaces the script with the document's; problems are logged and the entry left out.
  bool load(const Value& doc, Log& log);

  int charaCount() const { return static_cast<int>(charas_.size()); }
  const Chara* chara(int c) const;                // nullptr outside the script
  const Phase* phase(int c, int s, int p) const;  // nullptr when there is no such entry
  // The false reaction's object under the character root: kind 0 wrong or neutral, 1 fatal.
  std::string falseObject(int c, int s, int kind) const;
  float false0Duration() const { return false0_duration_; }

 private:
  std::vector<Chara> charas_;
  float false0_duration_ = 1.0f;
};

}  // namespace sorvane
