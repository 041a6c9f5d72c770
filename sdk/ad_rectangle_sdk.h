// The stand-in for the second rectangle ad SDK: two independent instances, each showing one
// medium rectangle. The ad placement policy configures and drives them directly. One per world.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/ad_rectangle_instance.h"

namespace sorvane {

class World;

class RectangleAdSdk : public Component {
 public:
  static constexpr int INSTANCES = 2;

  static void describe(ClassBuilder<RectangleAdSdk>& c);
  static RectangleAdSdk& of(World& world);  // the world's one SDK, created on first use

  void awake() override;
  void onDestroy() override;

  RectangleAdInstance& instance(int index) { return *instances_[index]; }  // 0 or 1
  const RectangleAdInstance& instance(int index) const { return *instances_[index]; }

 private:
  std::array<std::unique_ptr<RectangleAdInstance>, INSTANCES> instances_;
};

}  // namespace sorvane
