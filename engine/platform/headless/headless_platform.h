// The headless backend's platform: a fixed screen, the silent audio device, and device services
// that record each call so tests can assert them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/platform/platform.h"

namespace sorvane {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Vec2 screen = {540, 960}) : screen_(screen) {}
  std::string name() const override { return "headless"; }
  Vec2 screenSize() const override { return screen_; }
  AudioDevice& audio() override { return audio_; }
  void openURL(const std::string& url) override { opened_urls.push_back(url); }
  void share(const std::string& text, const std::string& url) override {
    shares.emplace_back(text, url);
  }
  bool isInternetReachable() override { return reachable; }
  void showNotice(const std::string& text) override { notices.push_back(text); }
  Assets assets() override { return assets_state; }
  void retryAssets() override { ++asset_retries; }

  void setScreenSize(Vec2 s) { screen_ = s; }
  SilentAudio& silentAudio() { return audio_; }

  std::vector<std::string> opened_urls;
  std::vector<std::pair<std::string, std::string>> shares;
  std::vector<std::string> notices;
  bool reachable = true;
  Assets assets_state = Assets::Ready;  // a test plays a browser still fetching, or failed
  int asset_retries = 0;

 private:
  Vec2 screen_;
  SilentAudio audio_;
};

}  // namespace sorvane
