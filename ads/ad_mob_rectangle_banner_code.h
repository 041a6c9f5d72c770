// The bridge to the banner ad SDK's two medium rectangles: slot 0 in the centre for the centre
// trap, slot 1 at the bottom for the bottom rectangle popup. Reached by messages with the slot
// index on the object "AdMobRectangleBannerCode"; sends nothing back.
#pragma once

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class AdView;

class AdMobRectangleBannerCode : public Component {
 public:
  static constexpr int SLOTS = 2;

  static void describe(ClassBuilder<AdMobRectangleBannerCode>& c);

  void awake() override;  // the ad unit id from the build settings, shared by both slots

  // --- Messages, each with the slot index ---
  void init(int index);  // a new medium rectangle in the slot, loading, hidden
  void show(int index);
  void hide(int index);
  void destroy(int index);

  std::array<AdView*, SLOTS> bannerView{};  // each none until its init

 private:
  AdView* slot(int index, const char* what);  // nullptr (logged) for a bad index or no view
  std::string ad_unit_id_;                    // a build setting; never logged
};

}  // namespace sorvane
