// The game's own ad placement rules: the trap displays and their count towards the centre trap,
// the rectangle source drawn from the weight strings, the bottom rectangle refresh, interstitial
// pacing, the reward exchange and the second rectangle ad SDK's two slots.
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "sdk/ad_rectangle_sdk.h"

namespace sorvane {

namespace {

constexpr int SOURCE_BANNER_SDK = 0;  // the banner ad SDK's rectangle
constexpr int SOURCE_NONE = 1;        // the frame stays empty
constexpr int SOURCE_SECOND_SDK = 2;  // the second rectangle ad SDK
constexpr float BANNER_SHOW_INTERVAL = 15.0f;

// The counts below their downloaded thresholds, compared in 64 bits so that a threshold of
// INT_MIN cannot overflow the "value - 1".
bool below(int count, int threshold) {
  return int64_t{count} < int64_t{threshold} - 1;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

// --- Rectangle source ---

std::array<int, 3> MainProcessCode::parseRectanglePercent(std::string_view str,
                                                          std::string* warning) {
  std::vector<std::string_view> fields;
  for (size_t from = 0;;) {
    const size_t comma = str.find(',', from);
    fields.push_back(str.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  std::array<int, 3> w{};
  std::string bad;
  for (size_t i = 0; i < w.size(); ++i) {
    std::string_view f = i < fields.size() ? trim(fields[i]) : std::string_view();
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), w[i]);
    if (f.empty() || ec != std::errc() || end != f.data() + f.size()) {
      w[i] = 0;
      bad += (bad.empty() ? "" : ", ") + std::to_string(i + 1);
    }
  }
  if (warning)
    *warning = bad.empty() ? std::string() : "field " + bad + " missing or not an integer";
  return w;
}

int MainProcessCode::rectangleAdSource(const std::array<int, 3>& weights, int n) {
  // Sums in 64 bits: downloaded weights near the int limits must not wrap into another range.
  const int64_t a = weights[0], b = weights[1], c = weights[2];
  if (c != 0 && a + b <= n && n <= a + b + c) return SOURCE_SECOND_SDK;
  if (b != 0 && a <= n && n <= a + b) return SOURCE_NONE;
  return SOURCE_BANNER_SDK;
}

int MainProcessCode::checkRectangleAdPercent(const std::string& str) {
  std::string warning;
  const std::array<int, 3> weights = parseRectanglePercent(str, &warning);
  if (!warning.empty())
    world().log().warning("rectangle weights \"" + str + "\": " + warning + "; counted as 0");
  const int result = rectangleAdSource(weights, world().randomRange(1, 101));
  world().log().info("### ### ### ### ### show ad num:" + std::to_string(result));
  return result;
}

// One frame and one slot: 1 with the normal weights at the bottom, 0 with the trap weights in
// the centre. The frame appears whatever the source; source 1 leaves it empty.
void MainProcessCode::showRectanglePopup(GameObject* frame, const std::string& weights, int slot) {
  if (frame) frame->setActive(true);
  const int source = checkRectangleAdPercent(weights);
  if (dataCode->IGNORE_BANNER != 0) return;
  if (source == SOURCE_SECOND_SDK) showADGRectangle(slot);
  if (source == SOURCE_BANNER_SDK) world().sendMessage("AdMobRectangleBannerCode", "show", slot);
}

// --- Trap displays ---

void MainProcessCode::showTrap(bool isTrap) {
  if (!dataCode || dataCode->SYSTEM_IGNORE_RECTANGLE == 1) return;
  if (trap_flag) return;
  trap_flag = true;
  if (!isTrap || below(trap_count, dataCode->SYSTEM_TRAP_CENTER_COUNT)) {
    showRectanglePopup(objectPopupNormalRectangleBase,
                       dataCode->NORMAL_RECTANGLE_PERCENT.value_or(""), 1);
  } else {
    // From this frame on the main loop only waits for the centre trap's close button.
    trap_center_flag = true;
    invoke("invokeShowTrap", dataCode->SYSTEM_TRAP_TIME);
  }
  if (dataCode->USE_BANNER_TYPE != 0)
    world().sendMessage("MaxCode", "banner_hide");
  else
    world().sendMessage("AdMobBannerCode", "hide");
}

void MainProcessCode::invokeShowTrap() {
  if (!dataCode) return;
  showRectanglePopup(objectPopupTrapCenterBase, dataCode->TRAP_RECTANGLE_PERCENT.value_or(""), 0);
}

void MainProcessCode::hideTrap(bool isTrap) {
  if (!dataCode || !trap_flag) return;
  trap_flag = false;
  auto hideBottom = [this] {
    if (objectPopupNormalRectangleBase) objectPopupNormalRectangleBase->setActive(false);
    world().sendMessage("AdMobRectangleBannerCode", "hide", 1);
  };
  hideBottom();
  hideADGRectangle(1);
  loadADGRectangle(1);

  // While the centre trap is pending or up the count sits at its threshold: nothing moves.
  if (below(trap_count, dataCode->SYSTEM_TRAP_CENTER_COUNT)) {
    if (below(trap_reflesh_count, dataCode->SYSTEM_TRAP_REFLESH_COUNT)) {
      ++trap_reflesh_count;
    } else {
      hideBottom();
      world().sendMessage("AdMobRectangleBannerCode", "destroy", 1);
      world().sendMessage("AdMobRectangleBannerCode", "init", 1);
      hideADGRectangle(1);
      loadADGRectangle(1);
      trap_reflesh_count = 0;
    }
    if (isTrap) {
      ++trap_count;
      world().log().info("#######trap_count_down..." + std::to_string(trap_count));
    }
  }

  if (dataCode->IGNORE_BANNER != 0) return;
  if (dataCode->USE_BANNER_TYPE != 0)
    world().sendMessage("MaxCode", "banner_show");
  else
    world().sendMessage("AdMobBannerCode", "show");
}

void MainProcessCode::resetTrapCount() {
  const int top = dataCode ? dataCode->SYSTEM_TRAP_CENTER_COUNT_RAND : 1;
  // 0..top inclusive; a negative top restarts at 0, and INT_MAX cannot take the "+ 1".
  trap_count = world().randomRange(0, top < INT_MAX ? top + 1 : INT_MAX);
}

// --- Interstitial, reward, banner ---

void MainProcessCode::checkInterstitialCount() {
  ++interstitial_count;
  if (interstitial_count < (dataCode ? dataCode->SYSTEM_INTERSTITIAL_COUNT : 0)) return;
  interstitial_count = 0;  // reset even when no interstitial is loaded
  checkAndShowInterStitial();
}

void MainProcessCode::checkAndShowInterStitial() {
  world().sendMessage("MaxCode", "interstitial_show");
}

void MainProcessCode::checkAndShowReward() {
  world().sendMessage("MaxCode", "reward_show");
}

void MainProcessCode::checkAndShowBanner() {
  max_banner_show_timer -= world().time().deltaTime;
  if (max_banner_show_timer > 0) return;
  max_banner_show_timer = BANNER_SHOW_INTERVAL;
  world().sendMessage("MaxCode", "banner_show");
}

// --- The second rectangle ad SDK: instance 0 is the centre slot, instance 1 the bottom one ---

void MainProcessCode::setupADGRectangle() {
  RectangleAdSdk& sdk = RectangleAdSdk::of(world());
  const std::string ios = world().setting("adg_location_id_ios").asString();
  const std::string android = world().setting("adg_location_id_android").asString();
  for (int i = 0; i < RectangleAdSdk::INSTANCES; ++i) {
    RectangleAdInstance& ad = sdk.instance(i);
    ad.setLocationIdIos(ios);
    ad.setLocationIdAndroid(android);
    ad.setAdType("RECT");
    ad.setHorizontal("CENTER");
    ad.setVertical(i == 0 ? "CENTER" : "BOTTOM");
    ad.setCallbackObject("");  // the game takes no callbacks from this SDK
  }
}

void MainProcessCode::showADGRectangle(int type) {
  if (type != 0 && type != 1) return;
  RectangleAdInstance& ad = RectangleAdSdk::of(world()).instance(type);
  if (adg_inits[type] == 0) {
    adg_inits[type] = 1;
    ad.initialise();  // the first show of a slot is its initialisation
  } else {
    ad.show();
  }
}

void MainProcessCode::hideADGRectangle(int type) {
  if (type != 0 && type != 1) return;
  RectangleAdSdk::of(world()).instance(type).hide();
}

void MainProcessCode::loadADGRectangle(int type) {
  if (type != 0 && type != 1) return;
  RectangleAdSdk::of(world()).instance(type).load();
}

void MainProcessCode::finishADGRectangle() {
  if (RectangleAdSdk* sdk = world().findComponent<RectangleAdSdk>())
    for (int i = 0; i < RectangleAdSdk::INSTANCES; ++i) sdk->instance(i).finish();
}

}  // namespace sorvane
