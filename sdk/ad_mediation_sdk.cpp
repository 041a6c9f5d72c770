/*
 * Simulates an ad-mediation service on top of the world's AdNetwork, which supplies the latencies
 * and decides whether a load fills. Each full-screen unit moves from Empty to Loading, Ready and
 * Showing, then back to Empty, with a failed load or refused display also ending in Empty. Loads
 * are answered from update, never inside the load call. Showing creates an overlay whose callbacks
 * raise the reward, click and hidden events. Interstitials and rewarded ads keep separate maps but
 * share the one overlay slot, so only one can be on screen.
 */
#include "sdk/ad_mediation_sdk.h"

#include <cctype>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "sdk/ad_network.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_view.h"

namespace sorvane {

namespace {

bool isSdkKey(const std::string& key) {
  if (key.size() != 86) return false;
  for (unsigned char c : key)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

bool isAdUnitId(const std::string& id) {
  if (id.size() != 16) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The state travels as an int because FullScreenAd is private to MediationSdk and this free
// function cannot name it.
template <class Map>
bool anyIn(const Map& ads, int state) {
  for (const auto& [_, ad] : ads)
    if (static_cast<int>(ad.state) == state) return true;
  return false;
}

}  // namespace

void MediationSdk::describe(ClassBuilder<MediationSdk>& c) {
  using F = std::function<Value(const MediationSdk&)>;
  c.field("initialized", F([](const MediationSdk& m) { return Value(m.initialized_); }));
  c.field("showing", F([](const MediationSdk& m) { return Value(m.showing()); }));
  c.field("banner", F([](const MediationSdk& m) { return Value(m.bannerState()); }));
  c.field("interstitial_ready", F([](const MediationSdk& m) {
            return Value(anyIn(m.interstitials_, static_cast<int>(FullScreenAd::State::Ready)));
          }));
  c.field("rewarded_ready", F([](const MediationSdk& m) {
            return Value(anyIn(m.rewarded_, static_cast<int>(FullScreenAd::State::Ready)));
          }));
}

// Reuses the existing component unless its object is already destroyed. Otherwise it makes a new
// object that is kept across scene loads.
MediationSdk& MediationSdk::of(World& world) {
  if (auto* s = world.findComponent<MediationSdk>(); s && !s->gameObject().destroyed()) return *s;
  GameObject* o = world.createObject("MediationSdk");
  o->setDontDestroy(true);
  return *static_cast<MediationSdk*>(world.addComponent(*o, "MediationSdk", Value::object()));
}

void MediationSdk::update() {
  const float dt = world().time().unscaledDeltaTime;
  // The wait shrinks only while initialisation is pending, and even a zero latency is answered
  // here rather than inside initializeSdk. The flags change before the event fires, so handlers
  // already see isInitialized return true.
  if (initializing_ && (init_wait_ -= dt) <= 0) {
    initializing_ = false;
    initialized_ = true;
    onSdkInitialized.fire(SdkConfiguration{});
  }

  std::vector<std::function<void()>> due;
  // Swapping empties queued_ before anything runs. An event that queues another therefore delays
  // it to the next update and cannot disturb the vector being walked.
  due.swap(queued_);
  for (auto& event : due) event();

  // Answers are collected first: their handlers may start new loads.
  for (Kind kind : {Kind::Interstitial, Kind::Rewarded}) {
    std::vector<std::string> answered;
    for (auto& [unit, ad] : ads(kind))
      if (ad.state == FullScreenAd::State::Loading && (ad.wait -= dt) <= 0)
        answered.push_back(unit);
    // A failed unit that its handler loads again is back in Loading with a full wait, which starts
    // counting down in the next update.
    for (const std::string& unit : answered) answer(kind, unit, ads(kind)[unit]);
  }
}

void MediationSdk::onDestroy() {
  overlay_ = nullptr;  // a child: it goes with this object
}

void MediationSdk::setSdkKey(const std::string& key) {
  key_ = key;
  if (!isSdkKey(key))
    world().log().warning(
        "MediationSdk: the SDK key is missing or not 86 letters, digits and hyphens");
}

void MediationSdk::initializeSdk() {
  // Repeated calls are ignored, both during the wait and afterwards, so onSdkInitialized fires
  // once.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  init_wait_ = AdNetwork::of(world()).init_latency;
}

// --- Banners ---

void MediationSdk::createBanner(const std::string& adUnitId, BannerPosition position) {
  (void)position;  // bottom centre is the only place the game uses
  // The entry may already exist without a view, left by an earlier show, hide or colour call.
  // Those wishes are kept in it and applied below once the view is made. A second create for the
  // same unit changes nothing.
  Banner& b = banners_[adUnitId];
  if (b.view) return;
  if (!isAdUnitId(adUnitId))
    world().log().warning("MediationSdk: a banner ad unit id is not 16 lower-case hex digits");
  AdView::Style style{"Mediation test ad", {0.18f, 0.62f, 0.42f, 1}, AdView::SORTING_ORDER};
  b.view = AdView::create(world(), &gameObject(), "banner", AdView::Size::Banner,
                          AdView::Position::Bottom, style);
  b.view->setRetryAfter(BANNER_RETRY);
  b.view->setBackgroundColor(b.background);
  if (b.wantShown)
    b.view->show();
  else
    b.view->hide();
  b.view->load();
}

void MediationSdk::setBannerBackgroundColor(const std::string& adUnitId, Color color) {
  Banner& b = banners_[adUnitId];
  b.background = color;
  if (b.view) b.view->setBackgroundColor(color);
}

// Works before createBanner too: the lookup adds an entry that remembers the wish. The last show
// or hide before creation wins.
void MediationSdk::showBanner(const std::string& adUnitId) {
  Banner& b = banners_[adUnitId];
  b.wantShown = true;
  if (b.view) b.view->show();
}

void MediationSdk::hideBanner(const std::string& adUnitId) {
  Banner& b = banners_[adUnitId];
  b.wantShown = false;
  if (b.view) b.view->hide();
}

std::string MediationSdk::bannerState() const {
  // Banners are visited in order of their unit id, not of creation, and entries still without a
  // view are skipped.
  for (const auto& [_, b] : banners_)
    if (b.view) return b.view->visibleState();
  return "none";
}

// --- Full-screen ads ---

void MediationSdk::loadInterstitial(const std::string& adUnitId) {
  load(Kind::Interstitial, adUnitId);
}
bool MediationSdk::isInterstitialReady(const std::string& adUnitId) const {
  return ready(Kind::Interstitial, adUnitId);
}
void MediationSdk::showInterstitial(const std::string& adUnitId) {
  show(Kind::Interstitial, adUnitId);
}
void MediationSdk::loadRewardedAd(const std::string& adUnitId) {
  load(Kind::Rewarded, adUnitId);
}
bool MediationSdk::isRewardedAdReady(const std::string& adUnitId) const {
  return ready(Kind::Rewarded, adUnitId);
}
void MediationSdk::showRewardedAd(const std::string& adUnitId) {
  show(Kind::Rewarded, adUnitId);
}

std::map<std::string, MediationSdk::FullScreenAd>& MediationSdk::ads(Kind kind) {
  return kind == Kind::Interstitial ? interstitials_ : rewarded_;
}
const std::map<std::string, MediationSdk::FullScreenAd>& MediationSdk::ads(Kind kind) const {
  return kind == Kind::Interstitial ? interstitials_ : rewarded_;
}

void MediationSdk::note(const std::string& call) const {
  if (onCall) onCall(call);
}

void MediationSdk::load(Kind kind, const std::string& adUnitId) {
  // Noted before any check, so onCall also sees loads that are then ignored.
  note(kind == Kind::Interstitial ? "loadInterstitial" : "loadRewardedAd");
  auto& all = ads(kind);
  // The id is checked only the first time a unit is loaded, since the lookup below adds it to the
  // map. Bad ids are still loaded.
  if (!all.count(adUnitId) && !isAdUnitId(adUnitId))
    world().log().warning("MediationSdk: an ad unit id is not 16 lower-case hex digits");
  FullScreenAd& ad = all[adUnitId];
  if (ad.state != FullScreenAd::State::Empty) return;  // loading, loaded or on screen already
  ad.state = FullScreenAd::State::Loading;
  ad.wait = AdNetwork::of(world()).load_latency;
}

// Settles one load with a single fill draw. The state is stored before the event fires, so a
// loaded handler finds the ad ready, and a failure handler can call load again because the unit is
// Empty. The reference stays valid if handlers add units, as std::map does not move its elements.
void MediationSdk::answer(Kind kind, const std::string& adUnitId, FullScreenAd& ad) {
  const bool filled = AdNetwork::of(world()).drawFill();
  ad.state = filled ? FullScreenAd::State::Ready : FullScreenAd::State::Empty;
  if (kind == Kind::Interstitial) {
    if (filled)
      onInterstitialLoaded.fire(adUnitId);
    else
      onInterstitialLoadFailed.fire(adUnitId, AdNetwork::ERROR_NO_FILL);
  } else {
    if (filled)
      onRewardedAdLoaded.fire(adUnitId);
    else
      onRewardedAdLoadFailed.fire(adUnitId, AdNetwork::ERROR_NO_FILL);
  }
}

bool MediationSdk::ready(Kind kind, const std::string& adUnitId) const {
  // Uses find rather than indexing, so asking about an unknown unit returns false without adding
  // it.
  const auto& all = ads(kind);
  auto it = all.find(adUnitId);
  return it != all.end() && it->second.state == FullScreenAd::State::Ready;
}

// Presents a ready ad or reports why it could not. Failures go through later, so the caller gets
// them in the next update and not in the middle of its own call. The lambdas copy the unit id
// because they run after the caller's string may be gone.
void MediationSdk::show(Kind kind, const std::string& adUnitId) {
  note(kind == Kind::Interstitial ? "showInterstitial" : "showRewardedAd");
  auto failed = [this, kind, adUnitId](int code) {
    later([this, kind, adUnitId, code] {
      if (kind == Kind::Interstitial)
        onInterstitialFailedToDisplay.fire(adUnitId, code);
      else
        onRewardedAdFailedToDisplay.fire(adUnitId, code);
    });
  };
  // An overlay of either kind blocks the other, and the blocked ad stays Ready for a later show.
  if (overlay_ || !ready(kind, adUnitId)) {
    failed(ERROR_NOT_READY);
    return;
  }
  FullScreenAd& ad = ads(kind)[adUnitId];
  // Tested after readiness, so a show that fails for not being ready does not use up the flag.
  if (failNextDisplay) {
    failNextDisplay = false;
    ad.state = FullScreenAd::State::Empty;  // a refused ad is spent
    failed(ERROR_DISPLAY);
    return;
  }
  ad.state = FullScreenAd::State::Showing;
  const AdNetwork& net = AdNetwork::of(world());
  const bool video = kind == Kind::Rewarded;
  overlay_ = AdOverlay::create(world(), &gameObject(),
                               video ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial,
                               video ? net.video_length : net.interstitial_length);
  overlay_unit_ = adUnitId;
  overlay_kind_ = kind;
  overlay_->onClosed = [this, kind, adUnitId] {
    // Both the overlay slot and the ad are released before the hidden event, so its handler can
    // load this unit again or show another ad at once.
    overlay_ = nullptr;
    ads(kind)[adUnitId].state = FullScreenAd::State::Empty;
    if (kind == Kind::Interstitial)
      onInterstitialHidden.fire(adUnitId);
    else
      onRewardedAdHidden.fire(adUnitId);
  };
  // Interstitials stop here: they raise no displayed, click or reward events.
  if (!video) return;
  overlay_->onCompleted = [this, adUnitId] { onRewardedAdReceivedReward.fire(adUnitId, Reward{}); };
  overlay_->onClicked = [this, adUnitId] { onRewardedAdClicked.fire(adUnitId); };
  // Queued, so handlers hear of the display only after showRewardedAd has returned.
  later([this, adUnitId] { onRewardedAdDisplayed.fire(adUnitId); });
}

std::string MediationSdk::showing() const {
  if (!overlay_) return "";
  return overlay_kind_ == Kind::Interstitial ? "interstitial" : "rewarded";
}

void MediationSdk::dismissShowing() {
  // The slot is not cleared here; that is left to the onClosed callback set in show.
  if (overlay_) overlay_->close();
}

// Only Ready ads go back to Loading. One on screen keeps its state until its overlay closes.
void MediationSdk::expireLoadedAds() {
  // An expired ad is fetched again by the network itself, as real networks do, so its answer (a
  // load failure while nothing fills) reaches the bridge and starts its reload rule.
  const float latency = AdNetwork::of(world()).load_latency;
  for (Kind kind : {Kind::Interstitial, Kind::Rewarded})
    for (auto& [_, ad] : ads(kind))
      if (ad.state == FullScreenAd::State::Ready) {
        ad.state = FullScreenAd::State::Loading;
        ad.wait = latency;
      }
}

// Must name every event the class has. A new event needs a line here, or its handlers would
// outlive their owner.
void MediationSdk::removeHandlers(const void* owner) {
  onSdkInitialized.removeOwner(owner);
  onInterstitialLoaded.removeOwner(owner);
  onInterstitialLoadFailed.removeOwner(owner);
  onInterstitialFailedToDisplay.removeOwner(owner);
  onInterstitialHidden.removeOwner(owner);
  onRewardedAdLoaded.removeOwner(owner);
  onRewardedAdLoadFailed.removeOwner(owner);
  onRewardedAdFailedToDisplay.removeOwner(owner);
  onRewardedAdDisplayed.removeOwner(owner);
  onRewardedAdClicked.removeOwner(owner);
  onRewardedAdHidden.removeOwner(owner);
  onRewardedAdReceivedReward.removeOwner(owner);
}

}  // namespace sorvane
