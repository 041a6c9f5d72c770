// The cross-promotion ad client: asks the maker's ad server for one ad, downloads its image and
// fades it in over the game on the "AdCanvas" overlay; a tap on the image opens the promoted app,
// the close control fades the ad out. Lives on the object "AdManager", which survives scene
// changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/value.h"

namespace sorvane {

class CanvasGroup;
class GameObject;
class NetworkManager;
class UIImage;
class World;

class AdManager : public Component {
 public:
  static constexpr float PIXELS_PER_UNIT = 113.6f;     // the canvas: 1136 pixels over 10 units
  static constexpr int MAX_IMAGE_SIDE = 2048;          // pixels, either way
  static constexpr size_t MAX_IMAGE_BYTES = 4u << 20;  // the image download's cap
  static constexpr float IMAGE_TIME_OUT = 60.0f;       // seconds of real time for the image

  static void describe(ClassBuilder<AdManager>& c);
  // The first AdManager of the world; if there is none, a new object "AdManager" with one.
  static AdManager& Instance(World& world);

  void configure(const Value& s) override;  // baseUrl, funcId, fadeInSpeed, fadeOutSpeed
  void awake() override;   // survives scene changes; the request manager and the overlay parts
  void start() override;   // the image and its background start inactive
  void update() override;  // the request manager's step, and taps on the overlay
  void onDestroy() override;

  const std::optional<std::string>& AdRegistrationId() const { return regId; }
  void setAdRegistrationId(std::optional<std::string> id) { regId = std::move(id); }

  void SendAdRequest();
  void AdRequestCompletedCallback(int errorID, const std::string& responseText);
  Routine ShowAd();
  void OpenAdUrl();
  void CloseAd();
  void FadeIn();
  void FadeOut();
  Routine DoFadeIn();
  Routine DoFadeOut();
  bool GetData(const Value& data, const std::string& key, std::string& ret);
  void DumpLog(const Value& data);

  std::string baseUrl;  // empty: the build settings' cross-promotion endpoint
  int funcId = 1;
  std::optional<std::string> regId;
  float fadeInSpeed = 1;  // 0..1: a fade lasts 1 - speed seconds; 1 completes at the first step
  float fadeOutSpeed = 1;
  NetworkManager* netManagerInstance = nullptr;
  GameObject* adImageGO = nullptr;
  UIImage* adImage = nullptr;
  GameObject* adBGGO = nullptr;
  UIImage* adBG = nullptr;
  bool adClicked = false;
  std::optional<std::string> interstitialAdImageUrl;
  std::optional<std::string> interstitialAdAppUrl;
  // Where the ad is: "idle", "requesting", "downloading", "shown", "closed".
  std::string state = "idle";

  CanvasGroup* canvasGroup() const;  // on the image or above it; nullptr if none

 private:
  void showParts(bool on);
  void dropImage(const std::string& why);
  void startFade(Routine fade);
  void layout(int width, int height);

  GameObject* adCloseGO_ = nullptr;
  RoutineId fade_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // seen by a queued callback
};

}  // namespace sorvane
