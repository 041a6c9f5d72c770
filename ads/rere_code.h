// The facade of the cross-promotion client: the game asks for the ad with "LoadRERE", and the
// client moves its overlay on screen ("ShowRERE") and off it ("CloseRERE"). Object "RERECode".
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace sorvane {

class AdManager;

class RERECode : public Component {
 public:
  static constexpr Vec3 ON_SCREEN{0, 0, 0};
  static constexpr Vec3 OFF_SCREEN{1000, 0, 0};

  static void describe(ClassBuilder<RERECode>& c);

  void configure(const Value& s) override;  // "mAdManager": the client's object path
  void awake() override;                    // the registration ids from the build settings

  // --- Messages ---
  void LoadRERE();
  void ShowRERE();
  void CloseRERE();

  std::string Android_RERE_ID;  // build settings; never logged
  std::string iOS_RERE_ID;      // kept for the iOS build, not read here
  AdManager* mAdManager = nullptr;

 private:
  void moveAdManager(Vec3 position);
  std::string ad_manager_path_ = "AdManager";
};

}  // namespace sorvane
