/*
 * Checks the settings stored on an instance, creates its ad view from them and passes show, hide
 * and load on to that view. A bad location id or ad type is only logged and the view is created
 * anyway; without a view those calls do nothing.
 */
#include "sdk/ad_rectangle_instance.h"

#include <cctype>

#include "engine/log.h"
#include "engine/world.h"
#include "sdk/ad_rectangle_sdk.h"
#include "sdk/ad_view.h"

namespace sorvane {

namespace {

bool isLocationId(const std::string& id) {
  if (id.size() != 6) return false;
  // unsigned char, because std::isdigit is undefined for negative values other than EOF.
  for (unsigned char c : id)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

void RectangleAdInstance::initialise() {
  World& w = sdk_.world();
  // The desktop and headless builds stand in for the Android build.
  if (!isLocationId(location_android_))
    w.log().warning("RectangleAdSdk: the location id is not 6 digits");
  if (ad_type_ != "RECT") w.log().warning("RectangleAdSdk: only the ad type RECT is served");
  if (view_) view_->destroy();
  const AdView::Position at =
      vertical_ == "BOTTOM" ? AdView::Position::Bottom : AdView::Position::Center;
  AdView::Style style{"Rectangle network", {0.48f, 0.36f, 0.78f, 1}, AdView::SORTING_ORDER};
  view_ = AdView::create(w, &sdk_.gameObject(), vertical_ == "BOTTOM" ? "bottom" : "center",
                         AdView::Size::MediumRectangle, at, style);
  view_->load();
}

void RectangleAdInstance::show() {
  if (view_) view_->show();
}

void RectangleAdInstance::hide() {
  if (view_) view_->hide();
}

void RectangleAdInstance::load() {
  if (view_) view_->load();
}

void RectangleAdInstance::finish() {
  if (view_) view_->destroy();
  // The object goes at the end of the frame, so the pointer must not outlive this call.
  view_ = nullptr;
}

std::string RectangleAdInstance::visibleState() const {
  return view_ ? view_->visibleState() : "none";
}

}  // namespace sorvane
