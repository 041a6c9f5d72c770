// The browser's platform: the canvas's game area as the screen, OpenAL on Web Audio (opened at
// the page's first touch or key; silent before that and when there is no audio), pages opened in
// a new tab, sharing through the browser's share sheet or the clipboard, reachability from the
// browser's online flag, and the later pictures as the page's loader fetches them.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/web_audio.h"

namespace sorvane {

class Log;

class WebPlatform : public Platform {
 public:
  WebPlatform();  // listens for the gesture that opens the audio device
  ~WebPlatform() override;

  std::string name() const override { return "web"; }
  Vec2 screenSize() const override { return screen_; }
  AudioDevice& audio() override { return audio_; }
  void openURL(const std::string& url) override;
  void share(const std::string& text, const std::string& url) override;
  void showNotice(const std::string& text) override;
  void hideNotice(const std::string& text) override;
  bool isInternetReachable() override;
  Assets assets() override;
  void retryAssets() override;

  void setScreenSize(Vec2 size) { screen_ = size; }
  void attach(Log& log);  // logs through the world's log from now on
  void openAudio();       // at the page's first gesture
  const std::string& toastText() const { return toast_; }
  float toastAlpha() const;  // 0 when no toast shows

 private:
  Vec2 screen_{540, 960};
  WebAudio audio_;
  bool audio_failed_ = false;
  Log* log_ = nullptr;
  std::string toast_;
  double toast_since_ms_ = 0;
  double toast_ms_ = 0;
};

}  // namespace sorvane
