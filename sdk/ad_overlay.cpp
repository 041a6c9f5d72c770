/*
 * Builds a full-screen ad from sprites, texts and colliders under one object and runs it until it
 * is closed. The kind and length are stored before the parts are built, because the build reads
 * both. Each frame recentres the overlay on the camera, advances the countdown and then looks at
 * the first touch. Results leave through callbacks that may be unset, and the names given to the
 * parts must match those tested on a tap.
 */
#include "sdk/ad_overlay.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"
#include "sdk/ad_drawing.h"

namespace sorvane {

namespace {

Value vec(float x, float y) {
  return Value(Value::Array{Value(x), Value(y)});
}

Value shape(const char* kind, Vec2 size, const char* color, int order) {
  Value s = Value::object();
  s.set("shape", kind);
  s.set("size", vec(size.x, size.y));
  s.set("color", color);
  s.set("sortingOrder", order);
  return s;
}

Value text(const std::string& t, int size, const char* color, int order, bool bold = false) {
  Value s = Value::object();
  s.set("text", t);
  s.set("fontSize", size);
  s.set("characterSize", 0.1f);
  s.set("color", color);
  s.set("sortingOrder", order);
  s.set("bold", bold);
  return s;
}

}  // namespace

AdOverlay* AdOverlay::create(World& world, GameObject* parent, Kind kind, float seconds) {
  GameObject* o =
      world.createObject(kind == Kind::Rewarded ? "AdSdkRewarded" : "AdSdkInterstitial", parent);
  auto* overlay = static_cast<AdOverlay*>(world.addComponent(*o, "AdOverlay", Value::object()));
  overlay->kind_ = kind;
  overlay->remaining_ = seconds;
  overlay->build();
  overlay->place();
  return overlay;
}

void AdOverlay::build() {
  World& w = world();
  GameObject* root = &gameObject();
  const int z = SORTING_ORDER;
  const bool video = kind_ == Kind::Rewarded;

  // The curtain covers any screen shape and takes every touch the controls do not.
  GameObject* curtain =
      addAdPart(w, root, "AdSdkCurtain", {}, "Sprite", shape("rect", {60, 60}, "#101418f2", z));
  // Tap targets stack by order: curtain 5000, card 5001, close control 5005, so the two controls
  // win over the curtain beneath them.
  addAdCollider(w, *curtain, {60, 60}, z);

  Value card = shape("rounded", {4.6f, 6.4f}, video ? "#2e9e6a" : "#3f6fb8", z + 1);
  card.set("cornerRadius", 0.3f);
  GameObject* creative = addAdPart(w, root, "AdSdkCreative", {0, 0.2f, 0}, "Sprite", card);
  addAdCollider(w, *creative, {4.6f, 6.4f}, z + 1);
  addAdPart(w, creative, "title", {0, 1.6f, 0}, "TextMesh",
            text(video ? "Test video ad" : "Test interstitial", 40, "#ffffff", z + 3, true));
  Value play = shape("ellipse", {1.5f, 1.5f}, "#ffffff40", z + 2);
  addAdPart(w, creative, "mark", {0, 0, 0}, "Sprite", play);
  addAdPart(w, creative, "note", {0, -1.6f, 0}, "TextMesh",
            text("Stand-in ad network", 24, "#ffffffcc", z + 3));
  countdown_ =
      addAdPart(w, root, "countdown", {0, -3.6f, 0}, "TextMesh", text("", 28, "#ffffff", z + 3));

  GameObject* close = addAdPart(w, root, "AdSdkClose", {2.2f, 3.9f, 0}, "Sprite",
                                shape("ellipse", {0.8f, 0.8f}, "#ffffff", z + 5));
  addAdCollider(w, *close, {0.8f, 0.8f}, z + 5);
  addAdPart(w, close, "mark", {0, 0, 0}, "TextMesh", text("X", 34, "#101418", z + 6, true));
  updateText();
}

void AdOverlay::update() {
  place();
  if (closed_) return;
  if (remaining_ > 0) remaining_ -= world().time().unscaledDeltaTime;
  // The flag is set before the callback, which keeps it to one call, and the reset drops the
  // overshoot of the last frame: 0.01 left minus a 0.016 step would be -0.006.
  if (remaining_ <= 0 && !completed_) {
    remaining_ = 0;
    completed_ = true;
    if (onCompleted) onCompleted();
  }
  updateText();

  const Input& in = world().input();
  const Camera* cam = world().mainCamera();
  // A tap counts when the first touch is released; the count is tested first so that getTouch(0)
  // has a touch to read.
  if (in.touchCount() == 0 || !cam || in.getTouch(0).phase != TouchPhase::Ended) return;
  Collider2D* hit =
      overlapPoint(world(), cam->screenToWorld(in.getTouch(0).position, world().screenSize()));
  if (!hit) return;
  const std::string& name = hit->gameObject().name();
  // Closing works while the countdown still runs; completed() tells whether it ran out.
  if (name == "AdSdkClose") {
    close();
  } else if (name == "AdSdkCreative" && hit->gameObject().parent() == &gameObject()) {
    // Banner views name their card AdSdkCreative too, so the parent test keeps their taps out of
    // this callback.
    if (onClicked) onClicked();
  }
}

void AdOverlay::close() {
  if (closed_) return;
  // Set first, so a close() from inside onClosed returns at once instead of reporting twice.
  closed_ = true;
  world().destroy(&gameObject());
  if (onClosed) onClosed();
}

void AdOverlay::updateText() {
  // Rounding up keeps 0 for the finished state: 4.2 s left shows 5. The start value -1 of
  // shown_seconds_ lets the first call write its text even at 0.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (seconds == shown_seconds_ || !countdown_) return;
  shown_seconds_ = seconds;
  std::string t;
  if (kind_ == Kind::Rewarded)
    t = seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward granted";
  else
    t = seconds > 0 ? "Ad ends in " + std::to_string(seconds) + " s" : "Tap X to close";
  if (auto* m = countdown_->getComponent<TextMesh>()) m->text = t;
}

void AdOverlay::place() {
  if (const Camera* cam = world().mainCamera()) {
    const Vec3 c = cam->gameObject().worldPosition();
    gameObject().setWorldPosition({c.x, c.y, 0});
  }
}

}  // namespace sorvane
