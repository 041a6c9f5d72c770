// Plays clips by name on its object: speed, time, enabled per clip, on the scaled game clock.
// Playing a clip stops the others, as one layer of clips does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/clip.h"
#include "engine/component.h"

namespace sorvane {

class Animation : public Component {
 public:
  struct State {
    std::shared_ptr<const Clip> clip;
    float time = 0;
    float speed = 1;
    bool enabled = true;
    bool playing = false;
  };

  void configure(const Value& s) override;
  void start() override;
  void update() override;

  void addClip(std::shared_ptr<const Clip> clip);
  bool play(std::string_view name);  // false when the clip is unknown (logged)
  void stop();                       // every clip; each rewinds to 0
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;  // any clip
  State* state(std::string_view name);
  const std::map<std::string, State, std::less<>>& states() const { return states_; }

 private:
  std::map<std::string, State, std::less<>> states_;
  std::string autoplay_;
};

}  // namespace sorvane
