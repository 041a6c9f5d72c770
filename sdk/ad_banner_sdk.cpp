/*
 * Creates banner views as children of one persistent object per world and reports on them. Callers
 * get the component through of, create a view, then pass it to loadAd. No separate list of views
 * is kept: views reads the object's children each time, and the described "views" field is built
 * from that.
 */
#include "sdk/ad_banner_sdk.h"

#include <cctype>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// The network's format: a fixed prefix, 16 digits of publisher, a slash, 10 digits of unit.
bool isAdUnitId(const std::string& id) {
  static constexpr std::string_view kPrefix = "ca-app-pub-";
  // The 27 characters after the 11-character prefix are 16 digits, the slash and 10 digits, so a
  // valid id is 38 long and its slash sits at index 27.
  if (id.size() != kPrefix.size() + 27 || id.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  for (size_t i = kPrefix.size(); i < id.size(); ++i) {
    const bool slash = i == kPrefix.size() + 16;
    // The cast matters because std::isdigit is undefined for negative char values.
    if (slash ? id[i] != '/' : !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

}  // namespace

void BannerAdSdk::describe(ClassBuilder<BannerAdSdk>& c) {
  c.field("views", std::function<Value(const BannerAdSdk&)>(
                       [](const BannerAdSdk& s) { return toValue(s.visibleStates()); }));
}

BannerAdSdk& BannerAdSdk::of(World& world) {
  // A destroyed object can still be found, so it is passed over and a new one is made.
  if (auto* s = world.findComponent<BannerAdSdk>(); s && !s->gameObject().destroyed()) return *s;
  GameObject* o = world.createObject("BannerAdSdk");
  o->setDontDestroy(true);
  return *static_cast<BannerAdSdk*>(world.addComponent(*o, "BannerAdSdk", Value::object()));
}

AdView* BannerAdSdk::createBannerView(const std::string& adUnitId, AdSize size,
                                      AdPosition position) {
  // A malformed id only logs a warning; the view is created all the same.
  if (!isAdUnitId(adUnitId))
    world().log().warning("BannerAdSdk: an ad unit id is not in the network's format");
  const bool banner = size == AdSize::Banner;
  AdView::Style style{banner ? "Banner network test ad" : "Banner network",
                      {0.25f, 0.45f, 0.78f, 1},
                      AdView::SORTING_ORDER};
  return AdView::create(
      world(), &gameObject(), banner ? "banner" : "medium_rectangle",
      banner ? AdView::Size::Banner : AdView::Size::MediumRectangle,
      position == AdPosition::Bottom ? AdView::Position::Bottom : AdView::Position::Center, style);
}

void BannerAdSdk::loadAd(AdView& view, const AdRequest& request) {
  (void)request;
  view.load();
}

std::vector<AdView*> BannerAdSdk::views() const {
  std::vector<AdView*> out;
  for (const auto& child : gameObject().children())
    if (auto* v = child->getComponent<AdView>(); v && !child->destroyed()) out.push_back(v);
  return out;
}

std::vector<std::string> BannerAdSdk::visibleStates() const {
  std::vector<std::string> out;
  for (AdView* v : views()) out.push_back(v->visibleState());
  return out;
}

}  // namespace sorvane
