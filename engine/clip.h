// An animation clip: keyframed tracks of local position, scale, colour, alpha and active state on
// paths under the animated object, read from a clip file or inline in a template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace sorvane {

class GameObject;
class Value;
class Log;

struct Keyframe {
  float time = 0;
  float v[4] = {0, 0, 0, 0};
};

struct ClipTrack {
  enum class Property { Position, Scale, Color, Alpha, Active };
  enum class Ease { Linear, Step, Out, InOut, Back };
  std::string path;  // relative to the animated object; empty: the object itself
  Property property = Property::Position;
  Ease ease = Ease::Linear;
  std::vector<Keyframe> keys;  // sorted by time
};

struct Clip {
  std::string name;
  float length = 0;  // seconds; the last key when not given
  bool loop = false;
  std::vector<ClipTrack> tracks;

  void sample(GameObject& root, float time) const;  // applies every track at time
};

// Reads a clip; problems go to the log and leave the clip partly filled, never half-built objects.
std::shared_ptr<Clip> parseClip(const Value& v, Log& log, const std::string& where);

}  // namespace sorvane
