/*
 * Takes one ad from request to dismissal, driven by update once a frame. SendAdRequest queues a
 * request; the network manager's step later runs AdRequestCompletedCallback, which stores the two
 * addresses, switches the overlay on and starts ShowAd. That routine downloads the picture, sizes
 * the overlay and starts the fade in; a tap then leads to OpenAdUrl or CloseAd. The state string
 * follows these steps, while adClicked is the signal that makes a running fade stop. RERECode
 * hears by message when the overlay comes and goes.
 */
#include "ads/ad_manager.h"

#include <algorithm>

#include "ads/json_utility_for_rere.h"
#include "ads/key_value.h"
#include "ads/net_status_id.h"
#include "ads/network_manager.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/url.h"
#include "engine/world.h"

namespace sorvane {

void AdManager::describe(ClassBuilder<AdManager>& c) {
  c.method("SendAdRequest", &AdManager::SendAdRequest);
  c.method("OpenAdUrl", &AdManager::OpenAdUrl);
  c.method("CloseAd", &AdManager::CloseAd);
  c.method("FadeIn", &AdManager::FadeIn);
  c.method("FadeOut", &AdManager::FadeOut);
  c.field("funcId", &AdManager::funcId);
  c.field("fadeInSpeed", &AdManager::fadeInSpeed);
  c.field("fadeOutSpeed", &AdManager::fadeOutSpeed);
  c.field("adClicked", &AdManager::adClicked);
  c.field("state", &AdManager::state);
  using F = std::function<Value(const AdManager&)>;
  c.field("interstitialAdImageUrl",
          F([](const AdManager& m) { return Value(m.interstitialAdImageUrl.value_or("")); }));
  c.field("interstitialAdAppUrl",
          F([](const AdManager& m) { return Value(m.interstitialAdAppUrl.value_or("")); }));
  c.field("alpha", F([](const AdManager& m) {
            const CanvasGroup* g = m.canvasGroup();
            return Value(g ? g->alpha : 0.0f);
          }));
  c.field("image_active", F([](const AdManager& m) {
            return Value(m.adImageGO && m.adImageGO->activeInHierarchy());
          }));
}

// A component whose object is already marked destroyed is passed over and a new one made, so
// callers should ask again rather than keep the reference across a destruction.
AdManager& AdManager::Instance(World& world) {
  // The world is the cache: it holds the one instance for as long as it lives.
  if (auto* m = world.findComponent<AdManager>(); m && !m->gameObject().destroyed()) return *m;
  GameObject* o = world.createObject("AdManager");
  return *static_cast<AdManager*>(world.addComponent(*o, "AdManager", Value::object()));
}

void AdManager::configure(const Value& s) {
  readInto(s, "baseUrl", baseUrl);
  readInto(s, "funcId", funcId);
  readInto(s, "fadeInSpeed", fadeInSpeed);
  readInto(s, "fadeOutSpeed", fadeOutSpeed);
  // Above 1 a step would change sign and a fade never end.
  fadeInSpeed = std::clamp(fadeInSpeed, 0.0f, 1.0f);
  fadeOutSpeed = std::clamp(fadeOutSpeed, 0.0f, 1.0f);
}

void AdManager::awake() {
  gameObject().setDontDestroy(true);
  // A configured address wins, then the endpoint setting; only when both are empty is one built
  // from the master data host.
  if (baseUrl.empty()) {
    baseUrl = world().setting("cross_promotion_endpoint").asString();
    if (baseUrl.empty())
      baseUrl = "https://" + world().setting("master_data_host").asString() + "/api/index";
  }
  netManagerInstance = &NetworkManager::getInstance(world());
  adImageGO = gameObject().find("AdCanvas/AdImage");
  adBGGO = gameObject().find("AdCanvas/AdBG");
  adImage = adImageGO ? adImageGO->getComponent<UIImage>() : nullptr;
  adBG = adBGGO ? adBGGO->getComponent<UIImage>() : nullptr;
  // Looked up below the image, so switching the image off hides the close control with it.
  adCloseGO_ = adImageGO ? adImageGO->find("AdClose") : nullptr;
}

void AdManager::start() {
  showParts(false);
}

// The network queue lives on another object and may still hold this component's callback, which
// checks this flag before it touches any member.
void AdManager::onDestroy() {
  *alive_ = false;
}

void AdManager::showParts(bool on) {
  if (adImageGO) adImageGO->setActive(on);
  if (adBGGO) adBGGO->setActive(on);
}

// Walks from the image up through its parents and takes the nearest group, so a group on the image
// itself wins over one on the canvas.
CanvasGroup* AdManager::canvasGroup() const {
  for (GameObject* o = adImageGO; o; o = o->parent())
    if (auto* g = o->getComponent<CanvasGroup>()) return g;
  return nullptr;
}

// The overlay's own controls: the image opens the promoted app, the close control closes; the
// background underneath takes every other tap while the overlay is on screen.
void AdManager::update() {
  // Comes before the overlay check because requests must advance while nothing is shown. The
  // answer's callback can run inside this call and switch the overlay on.
  if (netManagerInstance) netManagerInstance->update();
  if (!adImageGO || !adImageGO->activeInHierarchy()) return;
  const Input& in = world().input();
  const Camera* cam = world().mainCamera();
  // Only the first finger counts, and only in the frame it lifts, so holding a finger down does
  // not trigger the ad repeatedly.
  if (in.touchCount() == 0 || !cam || in.getTouch(0).phase != TouchPhase::Ended) return;
  Collider2D* hit =
      overlapPoint(world(), cam->screenToWorld(in.getTouch(0).position, world().screenSize()));
  if (!hit) return;
  // A hit on the background matches neither branch, so that tap is taken and does nothing.
  if (&hit->gameObject() == adImageGO)
    OpenAdUrl();
  else if (&hit->gameObject() == adCloseGO_)
    CloseAd();
}

// Only queues the request; sending starts from later update calls. Needs awake to have run, since
// that sets netManagerInstance.
void AdManager::SendAdRequest() {
  WWWParam p;
  p.baseUrl = baseUrl;
  p.pList.emplace_back("none", "none", KeyValue::VALUE_TYPE_STRING);  // so that it is sent
  p.funcId = funcId;
  p.regId = regId;
  // The weak pointer covers a component already freed, when lock fails, and the flag behind it
  // covers one that is destroyed but still in memory.
  std::weak_ptr<bool> alive = alive_;
  p.callback = [this, alive](int id, const std::string& text) {
    if (auto a = alive.lock(); a && *a) AdRequestCompletedCallback(id, text);
  };
  state = "requesting";
  netManagerInstance->connect(std::move(p));
}

void AdManager::AdRequestCompletedCallback(int errorID, const std::string& responseText) {
  Log& log = world().log();
  // Stays false on each path that lacks a usable answer, so all failures share the one exit below.
  bool good = false;
  if (errorID == NetStatusID::TIME_OUT) {
    log.warning("AdRequestCompletedCallback: Connection time out!");
  } else if (errorID == NetStatusID::CONNECT) {
    if (responseText.empty())
      log.info("connecting.....");
    else
      log.warning("AdRequestCompletedCallback: Server error code =[" + responseText + "]");
  } else if (errorID == NetStatusID::SUCCESS) {
    ParseResult parsed = parseJson(responseText);
    if (!parsed.value || !parsed.value->isObject()) {
      log.warning("AdRequestCompletedCallback: JSON Decode Failed text =[" + responseText + "]");
    } else {
      const Value& data = *parsed.value;
      std::string app, image;
      if (!GetData(data, "app_url", app)) {
        log.warning("AdRequestCompletedCallback app url not found");
        DumpLog(data);
      } else {
        interstitialAdAppUrl = app;
        if (!GetData(data, "image_url", image)) {
          log.warning("AdRequestCompletedCallback image url not found");
          DumpLog(data);
        } else {
          interstitialAdImageUrl = image;
          showParts(true);
          state = "downloading";
          good = true;
        }
      }
    }
  }
  if (!good) {
    // A state that has moved on is kept: with two requests queued, the first may already have its
    // ad "shown" when the second fails.
    if (state == "requesting") state = "closed";
    world().sendMessage("RERECode", "CloseRERE");
    return;
  }
  // The overlay goes up before the download starts, so a download that fails at once can still
  // take it down.
  world().sendMessage("RERECode", "ShowRERE");
  startRoutine(ShowAd());
}

// A picture that cannot be shown takes the overlay down, so an invisible background never keeps
// every tap from the game.
void AdManager::dropImage(const std::string& why) {
  world().log().warning("ShowAd: " + why);
  showParts(false);
  state = "closed";
  world().sendMessage("RERECode", "CloseRERE");
}

Routine AdManager::ShowAd() {
  // Must be cleared before FadeIn: a click left over from the previous ad would end both fade
  // loops before their first step.
  adClicked = false;
  const std::string url = interstitialAdImageUrl.value_or("");
  if (!isHttpsUrl(url)) {
    dropImage("image address refused (only https)");
    co_return;
  }
  HttpOptions options;
  options.max_body = MAX_IMAGE_BYTES;
  options.picture_max_side = MAX_IMAGE_SIDE;  // decoded off the game's thread
  std::shared_ptr<HttpRequest> www = world().http().get(url, options);
  const double started = world().time().realtimeSinceStartup;
  World* w = &world();
  // Captures copies, so the request stays referenced while it is polled. A null request ends the
  // wait at once and is handled below like a time-out.
  auto done = WaitUntil{[www, w, started] {
    return !www || www->isDone() || w->time().realtimeSinceStartup - started >= IMAGE_TIME_OUT;
  }};
  co_await done;
  if (!www || !www->isDone()) {
    if (www) www->dispose();
    dropImage("image download timed out");
    co_return;
  }
  // The error is looked at first and the picture only fetched without one; the texture is held by
  // its own shared pointer before the request is disposed.
  std::string why = www->error();
  std::shared_ptr<Texture> texture = why.empty() ? www->picture() : nullptr;
  if (!texture && why.empty()) why = "no picture";
  www->dispose();
  if (!texture) {
    dropImage("image not usable: " + why);
    co_return;
  }
  if (!adImage) co_return;
  adImage->texture = texture;
  // Sizes are set before the fade starts, so the picture never becomes visible at its old size.
  layout(texture->width, texture->height);
  FadeIn();
}

// The image at its native pixel size, the background over the whole canvas, and the close
// control at the image's corner, kept on screen.
void AdManager::layout(int width, int height) {
  // A 568 x 852 picture becomes 5 x 7.5 units. With a canvas 10 units high and 5.625 wide, the
  // close control lands at (2.15, 3.4). For 1136 x 1136, 10 x 10 units, the canvas limits apply
  // instead and give about (2.36, 4.55).
  const Vec2 image{width / PIXELS_PER_UNIT, height / PIXELS_PER_UNIT};
  adImage->size = image;
  // Taps are found through colliders, so the box must follow the drawn size.
  if (auto* box = adImageGO->getComponent<BoxCollider2D>()) box->size = image;
  Vec2 canvas{10, 10};
  if (const Camera* cam = world().mainCamera()) {
    // orthographicSize is half the visible height, hence the doubling; without a camera the 10 x
    // 10 default stands.
    canvas.y = 2 * cam->orthographicSize;
    canvas.x = canvas.y * cam->aspect(world().screenSize());
  }
  if (adBG) {
    adBG->size = canvas;
    if (auto* box = adBGGO->getComponent<BoxCollider2D>()) box->size = canvas;
  }
  if (adCloseGO_) {
    const float inset = std::min(image.x, image.y) > 2 ? 0.35f : 0.0f;  // small images: outside
    const float x = std::min(image.x / 2 - inset, canvas.x / 2 - 0.45f);
    const float y = std::min(image.y / 2 - inset, canvas.y / 2 - 0.45f);
    adCloseGO_->setLocalPosition({x, y, 0});
  }
}

void AdManager::startFade(Routine fade) {
  // Two fades running together would pull the same alpha in opposite directions.
  if (fade_) stopRoutine(fade_);  // a new fade replaces one still running
  fade_ = startRoutine(std::move(fade));
}

void AdManager::FadeIn() {
  state = "shown";
  startFade(DoFadeIn());
}

void AdManager::FadeOut() {
  startFade(DoFadeOut());
}

// Starts from the current alpha, so it can take over from an unfinished fade out without a jump.
Routine AdManager::DoFadeIn() {
  CanvasGroup* g = canvasGroup();
  if (!g) co_return;
  const float span = 1 - fadeInSpeed;
  while (g->alpha < 1 && !adClicked) {
    // With fadeInSpeed 0.75 the span is 0.25 s, so a frame of 0.05 s adds 0.2 and five frames
    // complete the fade. At speed 1 the span is 0, and the test avoids dividing by it.
    g->alpha = span > 0 ? std::min(1.0f, g->alpha + world().time().deltaTime / span) : 1.0f;
    co_await NextFrame{};
  }
}

Routine AdManager::DoFadeOut() {
  CanvasGroup* g = canvasGroup();
  if (g) {
    const float span = 1 - fadeOutSpeed;
    while (g->alpha > 0 && !adClicked) {
      g->alpha = span > 0 ? std::max(0.0f, g->alpha - world().time().deltaTime / span) : 0.0f;
      co_await NextFrame{};
    }
  }
  // Reached after a full fade, after a click and without a canvas group alike, so the overlay is
  // switched off in each case.
  showParts(false);
}

void AdManager::OpenAdUrl() {
  // Set before alpha is zeroed: a fade in still running would otherwise see alpha below 1 and
  // raise it again.
  adClicked = true;
  world().openURL(interstitialAdAppUrl.value_or(""));  // only http and https are opened
  if (CanvasGroup* g = canvasGroup()) g->alpha = 0;
  showParts(false);
  state = "closed";
  world().sendMessage("RERECode", "CloseRERE");
}

void AdManager::CloseAd() {
  if (!adImage) return;
  // "closed" is set when the fade out begins; the objects stay active until DoFadeOut ends.
  state = "closed";
  world().sendMessage("RERECode", "CloseRERE");
  FadeOut();
}

// ret is overwritten whatever the result, so a caller must not count on its old value after false.
bool AdManager::GetData(const Value& data, const std::string& key, std::string& ret) {
  return JsonUtility_forRERE::GetData(data, key, ret, world().log());
}

void AdManager::DumpLog(const Value& data) {
  JsonUtility_forRERE::DumpLog(data, "", world().log());
}

}  // namespace sorvane
