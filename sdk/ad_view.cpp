/*
 * Draws one ad view, loads its ad on a timer and reports loads, failures and taps as events. Size
 * and position are stored before the parts are built and placed; from then on each update follows
 * the camera, runs the timer and looks for taps. A load request only starts the timer, and the ad
 * network decides the answer when the time is up. Showing, hiding and a filled load set flags that
 * refresh turns into active objects.
 */
#include "sdk/ad_view.h"

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"
#include "sdk/ad_drawing.h"
#include "sdk/ad_network.h"

namespace sorvane {

namespace {

Value sizeValue(Vec2 s) {
  return Value(Value::Array{Value(s.x), Value(s.y)});
}

}  // namespace

Vec2 AdView::sizeOf(Size size) {
  return size == Size::Banner ? Vec2{3.2f, 0.5f} : Vec2{3.0f, 2.5f};
}

AdView* AdView::create(World& world, GameObject* parent, const std::string& name, Size size,
                       Position position, const Style& style) {
  GameObject* o = world.createObject(name, parent);
  auto* view = static_cast<AdView*>(world.addComponent(*o, "AdView", Value::object()));
  view->size_ = size;
  view->position_ = position;
  view->build(style);
  view->place();
  return view;
}

void AdView::build(const Style& style) {
  World& w = world();
  const Vec2 s = sizeOf(size_);
  // The view's own object stays active so loads go on while it is hidden; "content" is drawn.
  content_ = w.createObject("content", &gameObject());

  Value bg = Value::object();
  bg.set("shape", "rect");
  bg.set("size", sizeValue(s));
  bg.set("color", "#000000");
  bg.set("sortingOrder", style.sortingOrder);
  background_object_ = addAdPart(w, content_, "background", {}, "Sprite", bg);

  Value card = Value::object();
  card.set("shape", "rounded");
  card.set("size", sizeValue({s.x - 0.06f, s.y - 0.06f}));
  card.set("cornerRadius", size_ == Size::Banner ? 0.08f : 0.16f);
  card.set("color", adColorText(style.color));
  card.set("outlineColor", "#ffffff");
  card.set("outlineWidth", 0.03f);
  card.set("sortingOrder", style.sortingOrder + 1);
  creative_ = addAdPart(w, content_, "AdSdkCreative", {}, "Sprite", card);
  // The collider sits on the creative, which is inactive until an ad has loaded, and covers the
  // full view size rather than the slightly smaller card.
  addAdCollider(w, *creative_, s, style.sortingOrder + 1);

  const bool banner = size_ == Size::Banner;
  Value title = Value::object();
  title.set("text", banner ? style.label : "Test ad");
  title.set("fontSize", banner ? 22 : 36);
  title.set("characterSize", 0.1f);
  title.set("color", "#ffffff");
  title.set("bold", true);
  title.set("sortingOrder", style.sortingOrder + 2);
  addAdPart(w, creative_, "title", {0, banner ? 0.07f : 0.35f, 0}, "TextMesh", title);

  Value detail = Value::object();
  detail.set("text", banner ? std::string("320 x 50") : style.label);
  detail.set("fontSize", banner ? 16 : 20);
  detail.set("characterSize", 0.1f);
  detail.set("color", "#ffffffcc");
  detail.set("sortingOrder", style.sortingOrder + 2);
  addAdPart(w, creative_, "detail", {0, banner ? -0.13f : -0.3f, 0}, "TextMesh", detail);
  if (!banner) {
    detail.set("text", "300 x 250");
    detail.set("fontSize", 16);
    addAdPart(w, creative_, "size", {0, -0.62f, 0}, "TextMesh", detail);
  }
  refresh();
}

void AdView::update() {
  place();
  // One timer serves both the load answer and the retry; load() clears a pending retry, so only
  // one of them waits at a time.
  if (wait_ > 0) wait_ -= world().time().unscaledDeltaTime;
  if (loading_ && wait_ <= 0) answer();
  // answer() may have just set wait_ to the retry delay, which keeps this from firing in the same
  // frame.
  if (retry_pending_ && wait_ <= 0) {
    retry_pending_ = false;
    load();
  }

  const Input& in = world().input();
  if (!shown_ || !loaded_ || in.touchCount() == 0) return;
  const Touch t = in.getTouch(0);
  const Camera* cam = world().mainCamera();
  if (t.phase != TouchPhase::Ended || !cam) return;
  Collider2D* hit = overlapPoint(world(), cam->screenToWorld(t.position, world().screenSize()));
  // Comparing the object, not its name, tells this creative from those of other views and of a
  // full-screen overlay.
  if (hit && &hit->gameObject() == creative_) onClicked.fire();
}

void AdView::load() {
  if (loading_) return;  // one request at a time, as the SDKs do
  loading_ = true;
  retry_pending_ = false;
  wait_ = AdNetwork::of(world()).load_latency;
}

void AdView::answer() {
  loading_ = false;
  if (AdNetwork::of(world()).drawFill()) {
    loaded_ = true;
    ++serial_;
    // Refreshed before the event, so handlers find the new ad already in place.
    refresh();
    onLoaded.fire();
    return;
  }
  // A failure leaves loaded_ alone, so an earlier ad stays up. The retry is set before the event,
  // so a handler that calls load() replaces it. With load_latency 0.5 and a retry of 10, a failure
  // at 0.5 s leads to a new request at about 10.5 s.
  if (retry_after_ > 0) {
    retry_pending_ = true;
    wait_ = retry_after_;
  }
  onLoadFailed.fire(AdNetwork::ERROR_NO_FILL);
}

void AdView::show() {
  shown_ = true;
  refresh();
}

void AdView::hide() {
  shown_ = false;
  refresh();
}

void AdView::destroy() {
  world().destroy(&gameObject());
}

void AdView::setBackgroundColor(Color color) {
  background_ = color;
  refresh();
}

std::string AdView::visibleState() const {
  if (!shown_) return "hidden";
  return loaded_ ? "showing" : "empty";
}

void AdView::refresh() {
  if (content_) content_->setActive(shown_);
  if (creative_) creative_->setActive(loaded_);
  if (background_object_) {
    // The default background has alpha 0 and stays off; a colour with alpha shows even before an
    // ad has loaded.
    background_object_->setActive(background_.a > 0);
    if (auto* s = background_object_->getComponent<Renderer>()) s->color = background_;
  }
}

// Native views sit on the screen, not in the scene: follow the camera. They keep to the game's
// design area (10 units tall), where the game's frames for them are, on any screen shape.
void AdView::place() {
  const Camera* cam = world().mainCamera();
  if (!cam) return;
  const Vec3 c = cam->gameObject().worldPosition();
  // A medium rectangle at the bottom keeps a margin, so the game's frame around it (with its
  // "Sponsored" label) fits on the screen whole; a banner sits on the edge.
  const float margin = size_ == Size::MediumRectangle ? BOTTOM_FRAME_MARGIN : 0.0f;
  // Bottom positions relative to the camera: a medium rectangle gets -5 + 0.15 + 1.25 = -3.6, a
  // banner -5 + 0 + 0.25 = -4.75.
  const float y =
      position_ == Position::Center ? c.y : c.y - DESIGN_HALF_HEIGHT + margin + sizeOf(size_).y / 2;
  gameObject().setWorldPosition({c.x, y, 0});
}

}  // namespace sorvane
