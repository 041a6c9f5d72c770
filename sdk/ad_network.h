// The stand-in ad network behind every ad SDK stand-in: whether ads fill, how often and how fast,
// and the runner's "ads" verb. One per world, on an object that survives scene changes.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class World;

class AdNetwork : public Component {
 public:
  static constexpr int ERROR_NO_FILL = 204;  // the load-failure code the stand-ins report

  static void describe(ClassBuilder<AdNetwork>& c);
  // The world's one network, created on first use with the build settings "ads" (fill|nofill),
  // "ads_fill_rate" and "ads_load_latency".
  static AdNetwork& of(World& world);

  void awake() override;

  // Whether the load that ends now gets an ad: never under nofill, else with fill_rate.
  bool drawFill();
  void setFill(bool on);  // nofill also drops the full-screen ads loaded and not yet shown
  // The runner's verb: "ads fill", "ads nofill", "ads dismiss"; "" when done, else the reason.
  std::string runVerb(const std::vector<std::string>& args);

  bool fill = true;                  // ads load (false: every load fails with ERROR_NO_FILL)
  float fill_rate = 1.0f;            // share of loads that fill while fill is on, 0..1
  float load_latency = 0.5f;         // seconds of real time from a load request to its answer
  float init_latency = 0.2f;         // seconds of real time an SDK takes to initialise
  float video_length = 15.0f;        // seconds a rewarded video runs before it grants its reward
  float interstitial_length = 5.0f;  // seconds an interstitial counts down
};

}  // namespace sorvane
