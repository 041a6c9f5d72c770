/*
 * Ties the ad components to the names by which they are created, both from scene data and from
 * code that calls addComponent with a string.
 */
#include "ads/ad_manager.h"
#include "ads/ad_mob_banner_code.h"
#include "ads/ad_mob_rectangle_banner_code.h"
#include "ads/max_code.h"
#include "ads/network_manager_host.h"
#include "ads/rere_code.h"
#include "engine/registry.h"
#include "sdk/ad_banner_sdk.h"
#include "sdk/ad_mediation_sdk.h"
#include "sdk/ad_network.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_rectangle_sdk.h"
#include "sdk/ad_view.h"

namespace sorvane {

void registerAdComponents(ComponentRegistry& registry) {
  // The bridges and the cross-promotion client, by the names the scene uses.
  registry.add<MaxCode>("MaxCode");
  registry.add<AdMobBannerCode>("AdMobBannerCode");
  registry.add<AdMobRectangleBannerCode>("AdMobRectangleBannerCode");
  registry.add<RERECode>("RERECode");
  // AdManager::Instance creates its component by this name and casts the result unchecked, so name
  // and type must change together. The same holds for NetworkManagerHost and
  // NetworkManager::getInstance.
  registry.add<AdManager>("AdManager");
  registry.add<NetworkManagerHost>("NetworkManagerHost");
  // The ad SDK stand-ins.
  registry.add<AdNetwork>("AdNetwork");
  registry.add<MediationSdk>("MediationSdk");
  registry.add<BannerAdSdk>("BannerAdSdk");
  registry.add<RectangleAdSdk>("RectangleAdSdk");
  registry.add<AdView>("AdView");
  registry.add<AdOverlay>("AdOverlay");
}

}  // namespace sorvane
