/*
 * Manages two medium rectangle views, one per slot, through the banner SDK. init fills a slot with
 * a loading, hidden view, show and hide act on it through slot(), and destroy empties it. The
 * array is the shared state: a null entry means that the slot has no view, and every index is
 * checked before it is used. awake has to come first, as it reads the ad unit id for both slots.
 */
#include "ads/ad_mob_rectangle_banner_code.h"

#include "engine/log.h"
#include "engine/world.h"
#include "sdk/ad_banner_sdk.h"
#include "sdk/ad_view.h"

namespace sorvane {

void AdMobRectangleBannerCode::describe(ClassBuilder<AdMobRectangleBannerCode>& c) {
  c.method("init", &AdMobRectangleBannerCode::init);
  c.method("show", &AdMobRectangleBannerCode::show);
  c.method("hide", &AdMobRectangleBannerCode::hide);
  c.method("destroy", &AdMobRectangleBannerCode::destroy);
  c.field("bannerView", std::function<Value(const AdMobRectangleBannerCode&)>(
                            [](const AdMobRectangleBannerCode& b) {
                              // Empty slots are listed as "none" instead of being left out, so a
                              // position in the list is the slot index.
                              Value out = Value::array();
                              for (AdView* v : b.bannerView)
                                out.push(Value(v ? v->visibleState() : std::string("none")));
                              return out;
                            }));
}

void AdMobRectangleBannerCode::awake() {
  ad_unit_id_ = world().setting("admob_rectangle_ad_unit_id").asString();
}

void AdMobRectangleBannerCode::init(int index) {
  world().log().info("#AdMobRectangleBanner:init");
  if (index < 0 || index >= SLOTS) {
    world().log().warning("#AdMobRectangleBanner:no slot " + std::to_string(index));
    return;
  }
  if (bannerView[index]) {  // a second init replaces the view instead of leaking it
    world().log().info("#AdMobRectangleBanner:init replaces the view of slot " +
                       std::to_string(index));
    // Empties the entry as well, so the slot is clean before the new view goes in.
    destroy(index);
  }
  BannerAdSdk& sdk = BannerAdSdk::of(world());
  bannerView[index] = sdk.createBannerView(
      ad_unit_id_, BannerAdSdk::AdSize::MediumRectangle,
      index == 1 ? BannerAdSdk::AdPosition::Bottom : BannerAdSdk::AdPosition::Center);
  sdk.loadAd(*bannerView[index], BannerAdSdk::buildRequest());
  bannerView[index]->hide();
}

// The common check for show and hide, with what naming the operation in the log. A bad index is a
// warning; an empty slot is only information, and its null entry is returned as it is.
AdView* AdMobRectangleBannerCode::slot(int index, const char* what) {
  if (index < 0 || index >= SLOTS) {
    world().log().warning(std::string("#AdMobRectangleBanner:") + what + " of no slot " +
                          std::to_string(index));
    return nullptr;
  }
  if (!bannerView[index])
    world().log().info(std::string("#AdMobRectangleBanner:") + what + " of slot " +
                       std::to_string(index) + " without a view");
  return bannerView[index];
}

void AdMobRectangleBannerCode::show(int index) {
  world().log().info("#AdMobRectangleBanner:show");
  if (AdView* v = slot(index, "show")) v->show();
}

void AdMobRectangleBannerCode::hide(int index) {
  world().log().info("#AdMobRectangleBanner:hide");
  if (AdView* v = slot(index, "hide")) v->hide();
}

void AdMobRectangleBannerCode::destroy(int index) {
  // Checks for itself instead of calling slot(), so destroying an empty or unknown slot is silent.
  if (index < 0 || index >= SLOTS || !bannerView[index]) return;
  bannerView[index]->destroy();
  bannerView[index] = nullptr;
}

}  // namespace sorvane
