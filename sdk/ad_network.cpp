/*
 * Holds the ad supply settings that the simulated ad services consult: whether loads fill, how
 * often, and how long they take. Values come from the world's settings when the component awakes,
 * and the "ads" verb can change the supply or dismiss an ad while the game runs.
 */
#include "sdk/ad_network.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "sdk/ad_mediation_sdk.h"

namespace sorvane {

void AdNetwork::describe(ClassBuilder<AdNetwork>& c) {
  c.field("fill", &AdNetwork::fill);
  c.field("fill_rate", &AdNetwork::fill_rate);
  c.field("load_latency", &AdNetwork::load_latency);
}

AdNetwork& AdNetwork::of(World& world) {
  if (auto* n = world.findComponent<AdNetwork>(); n && !n->gameObject().destroyed()) return *n;
  GameObject* o = world.createObject("AdNetwork");
  o->setDontDestroy(true);
  return *static_cast<AdNetwork*>(world.addComponent(*o, "AdNetwork", Value::object()));
}

void AdNetwork::awake() {
  const Value& mode = world().setting("ads");
  // A missing setting keeps the default, and an unknown one is reported and otherwise ignored.
  if (mode.asString() == "nofill") fill = false;
  if (!mode.isNull() && mode.asString() != "fill" && mode.asString() != "nofill")
    world().log().warning("ads: unknown setting \"" + mode.asString() + "\"; ads fill");
  // Out-of-range numbers are pulled in, so a rate of 1.5 becomes 1.
  if (const Value& r = world().setting("ads_fill_rate"); r.isNumber())
    fill_rate = std::clamp(static_cast<float>(r.asNumber()), 0.0f, 1.0f);
  if (const Value& l = world().setting("ads_load_latency"); l.isNumber())
    load_latency = std::max(0.0f, static_cast<float>(l.asNumber()));
  // The verb looks the network up on each call, so it never outlives what it points at.
  World& w = world();
  w.registerVerb(
      "ads", [&w](const std::vector<std::string>& args) { return AdNetwork::of(w).runVerb(args); });
}

bool AdNetwork::drawFill() {
  if (!fill) return false;
  // Certain outcomes return without using a random number. At a rate of 0.25, a draw of 0.1 fills
  // and one of 0.25 does not.
  if (fill_rate >= 1.0f) return true;
  return world().randomValue() < fill_rate;
}

void AdNetwork::setFill(bool on) {
  fill = on;
  // Turning fill off also sends loaded ads back to loading, while turning it on leaves ads
  // untouched. The plain lookup avoids creating an SDK just to expire nothing.
  if (!on)
    if (auto* sdk = world().findComponent<MediationSdk>()) sdk->expireLoadedAds();
}

// Returns an empty string on success and a message otherwise; extra arguments are refused. A
// dismiss with no SDK or no showing ad still succeeds.
std::string AdNetwork::runVerb(const std::vector<std::string>& args) {
  const std::string what = args.empty() ? std::string() : args[0];
  if (args.size() == 1 && what == "fill") {
    setFill(true);
  } else if (args.size() == 1 && what == "nofill") {
    setFill(false);
  } else if (args.size() == 1 && what == "dismiss") {
    if (auto* sdk = world().findComponent<MediationSdk>()) sdk->dismissShowing();
  } else {
    return "ads: expected fill, nofill or dismiss";
  }
  return "";
}

}  // namespace sorvane
