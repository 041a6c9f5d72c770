/*
 * Drives one banner view at the bottom of the screen through the banner SDK. awake reads the ad
 * unit id that init needs; init creates the view, starts its load and leaves it hidden until show.
 * All messages share bannerView, which is null before init and after destroy, and in that case
 * show and hide only log.
 */
#include "ads/ad_mob_banner_code.h"

#include "engine/log.h"
#include "engine/world.h"
#include "sdk/ad_banner_sdk.h"
#include "sdk/ad_view.h"

namespace sorvane {

void AdMobBannerCode::describe(ClassBuilder<AdMobBannerCode>& c) {
  c.method("init", &AdMobBannerCode::init);
  c.method("show", &AdMobBannerCode::show);
  c.method("hide", &AdMobBannerCode::hide);
  c.method("destroy", &AdMobBannerCode::destroy);
  c.field("bannerView", std::function<Value(const AdMobBannerCode&)>([](const AdMobBannerCode& b) {
            return Value(b.bannerView ? b.bannerView->visibleState() : std::string("none"));
          }));
}

void AdMobBannerCode::awake() {
  ad_unit_id_ = world().setting("admob_banner_ad_unit_id").asString();
}

void AdMobBannerCode::onDestroy() {
  // The click handler captures this component, so it must be gone before the component is, in case
  // the view lives longer.
  if (bannerView) bannerView->onClicked.removeOwner(this);
}

void AdMobBannerCode::init() {
  world().log().info("#AdMobBanner:init");
  if (bannerView) {  // a second init replaces the view instead of leaking it
    world().log().info("#AdMobBanner:init replaces the existing view");
    destroy();
  }
  BannerAdSdk& sdk = BannerAdSdk::of(world());
  bannerView = sdk.createBannerView(ad_unit_id_, BannerAdSdk::AdSize::Banner,
                                    BannerAdSdk::AdPosition::Bottom);
  // Registered under this as owner, the key by which onDestroy removes it again.
  bannerView->onClicked.add(this, [this] { HandleOnAdLeavingApplication(); });
  sdk.loadAd(*bannerView, BannerAdSdk::buildRequest());
  bannerView->hide();
}

void AdMobBannerCode::show() {
  world().log().info("#AdMobBanner:show");
  if (!bannerView) {
    world().log().info("#AdMobBanner:no view to show");
    return;
  }
  bannerView->show();
}

void AdMobBannerCode::hide() {
  world().log().info("#AdMobBanner:hide");
  if (!bannerView) {
    world().log().info("#AdMobBanner:no view to hide");
    return;
  }
  bannerView->hide();
}

void AdMobBannerCode::destroy() {
  if (!bannerView) return;
  bannerView->destroy();
  // Cleared so that show, hide and a second destroy see that there is no view.
  bannerView = nullptr;
}

void AdMobBannerCode::HandleOnAdLeavingApplication() {}

}  // namespace sorvane
