// The stand-in for the banner ad SDK: banner views of standard-banner or medium-rectangle size at
// the bottom or the centre of the screen, loaded with an ad request and shown, hidden and
// destroyed on request. A view without an ad shows nothing. One per world.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "sdk/ad_view.h"

namespace sorvane {

class World;

class BannerAdSdk : public Component {
 public:
  enum class AdSize { Banner, MediumRectangle };
  enum class AdPosition { Bottom, Center };
  struct AdRequest {};  // the game asks with no options

  static void describe(ClassBuilder<BannerAdSdk>& c);
  static BannerAdSdk& of(World& world);  // the world's one SDK, created on first use

  // A new view, shown as created; it draws nothing until an ad has loaded.
  AdView* createBannerView(const std::string& adUnitId, AdSize size, AdPosition position);
  static AdRequest buildRequest() { return {}; }
  void loadAd(AdView& view, const AdRequest& request);

  // The live views, oldest first, and what each shows: "hidden", "showing" or "empty".
  std::vector<AdView*> views() const;
  std::vector<std::string> visibleStates() const;
};

}  // namespace sorvane
