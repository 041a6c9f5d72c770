// The narrow interface between the engine and a backend (window or headless): screen size,
// audio device and the device services (open a URL, share, reachability). The backend owns the
// loop and calls World::step() once per frame.
#pragma once

#include <string>

#include "engine/math.h"

namespace sorvane {

class AudioDevice;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::string name() const = 0;
  virtual Vec2 screenSize() const = 0;  // pixels of the game's drawing area
  virtual AudioDevice& audio() = 0;
  virtual void openURL(const std::string& url) = 0;  // only http(s) reaches here
  virtual void share(const std::string& text, const std::string& url) = 0;
  virtual bool isInternetReachable() = 0;
  // A short line for the player over whatever shows (a toast), such as a save that was set aside.
  virtual void showNotice(const std::string& text) = 0;
  virtual void hideNotice(const std::string& /*text*/) {}  // that notice, if it still shows

  // Whether every asset file can be read yet. The browser fetches the pictures past the loading
  // screen's while that screen shows; the other backends have them all from the start.
  enum class Assets { Ready, Loading, Failed };
  virtual Assets assets() { return Assets::Ready; }
  virtual void retryAssets() {}  // after Failed: fetch them again
};

}  // namespace sorvane
