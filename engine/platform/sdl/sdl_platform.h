// The window backend's platform: the letterboxed game area as the screen, OpenAL audio (silent
// when there is no device), web pages through the desktop's opener, sharing to the clipboard
// with a toast on screen, and reachability from the network interfaces.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/platform/platform.h"

namespace sorvane {

class Log;

class SdlPlatform : public Platform {
 public:
  SdlPlatform();  // opens the audio device
  ~SdlPlatform() override;

  std::string name() const override { return "sdl"; }
  Vec2 screenSize() const override { return screen_; }
  AudioDevice& audio() override { return device_ ? *device_ : silent_; }
  void openURL(const std::string& url) override;
  void share(const std::string& text, const std::string& url) override;
  bool isInternetReachable() override;
  void showNotice(const std::string& text) override;

  void setScreenSize(Vec2 size) { screen_ = size; }
  // Logs through the world's log from now on, starting with the line about the audio device.
  void attach(Log& log);
  void poll();  // once per frame: reaps finished page openers
  const std::string& toastText() const { return toast_; }
  float toastAlpha() const;  // 0 when no toast shows

 private:
  using Clock = std::chrono::steady_clock;
  Vec2 screen_{540, 960};
  std::unique_ptr<AudioDevice> device_;
  SilentAudio silent_;
  std::string audio_line_;
  Log* log_ = nullptr;
  std::vector<pid_t> openers_;
  std::string toast_;
  Clock::time_point toast_since_{};
  double toast_seconds_ = 0;
  Clock::time_point reach_checked_{};
  bool reachable_ = false;
  bool reach_known_ = false;
};

}  // namespace sorvane
