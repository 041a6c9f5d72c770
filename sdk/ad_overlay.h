// The full-screen interstitial or rewarded video of the mediation stand-in: a curtain over the
// whole game that takes every touch, a card with a countdown, and the close control "AdSdkClose".
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class GameObject;
class World;

class AdOverlay : public Component {
 public:
  enum class Kind { Interstitial, Rewarded };
  static constexpr int SORTING_ORDER = 5000;  // above everything, native views included

  static AdOverlay* create(World& world, GameObject* parent, Kind kind, float seconds);

  void update() override;  // the countdown on real time, and the touches

  void close();  // as a tap on "AdSdkClose": the overlay goes and onClosed runs
  Kind kind() const { return kind_; }
  float remaining() const { return remaining_; }  // seconds left of the countdown
  bool completed() const { return completed_; }   // the countdown ran out

  std::function<void()> onClosed;
  std::function<void()> onCompleted;  // once, when the countdown runs out
  std::function<void()> onClicked;    // a tap on the ad itself

 private:
  void build();
  void place();
  void updateText();

  Kind kind_ = Kind::Interstitial;
  float remaining_ = 0;
  bool completed_ = false;
  bool closed_ = false;
  int shown_seconds_ = -1;
  GameObject* countdown_ = nullptr;
};

}  // namespace sorvane
