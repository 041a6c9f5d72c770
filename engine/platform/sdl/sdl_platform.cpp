/*
 * Keeps the platform's state between frames: the audio device, the one message on screen, the
 * processes opening web pages and the last network answer. The constructor opens the audio device
 * while no log is set, so the outcome waits as a line of text until attach(). openURL() starts a
 * process and poll() collects it later without blocking. share() and showNotice() write the same
 * message, so the newer one replaces the older.
 */
#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <sys/wait.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/platform/sdl/desktop_services.h"
#include "engine/platform/sdl/openal_audio.h"

namespace sorvane {

namespace {

constexpr double kToastSeconds = 2.5, kToastFade = 0.4;
constexpr double kNoticeSeconds = 5;        // a notice about the save is a sentence to read
constexpr double kReachCacheSeconds = 2.0;  // interfaces change rarely; callers may ask every frame

}  // namespace

SdlPlatform::SdlPlatform() {
  std::string why;
  if (auto al = OpenAlAudio::open(why)) {
    audio_line_ = "audio: OpenAL on \"" + al->deviceName() + "\"";
    device_ = std::move(al);
  } else {
    audio_line_ = "audio: " + why + "; playing silently";
  }
}

SdlPlatform::~SdlPlatform() {
  for (pid_t p : openers_) waitpid(p, nullptr, WNOHANG);
}

void SdlPlatform::attach(Log& log) {
  log_ = &log;
  log_->info(audio_line_);
}

void SdlPlatform::poll() {
  // waitpid() gives 0 while the child still runs, its pid once it has ended, and -1 on an error;
  // both of the latter take it off the list.
  openers_.erase(std::remove_if(openers_.begin(), openers_.end(),
                                [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                 openers_.end());
}

void SdlPlatform::openURL(const std::string& url) {
  std::string why;
  const pid_t pid = spawnUrlOpener(url, &why);
  if (pid > 0) openers_.push_back(pid);
  if (log_) log_->info(pid > 0 ? "open URL: " + url : "open URL failed (" + why + "): " + url);
}

void SdlPlatform::share(const std::string& text, const std::string& url) {
  std::string all = text;
  if (!url.empty()) all += (all.empty() ? "" : " ") + url;
  const bool copied = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(all.c_str()) == 0;
  if (log_)
    log_->info("share: " + all + (copied ? " (copied to the clipboard)" : " (no clipboard)"));
  toast_ = copied ? "Copied to the clipboard" : "Sharing is not available here";
  toast_since_ = Clock::now();
  toast_seconds_ = kToastSeconds;
}

void SdlPlatform::showNotice(const std::string& text) {
  toast_ = text;
  toast_since_ = Clock::now();
  toast_seconds_ = kNoticeSeconds;
}

float SdlPlatform::toastAlpha() const {
  if (toast_.empty()) return 0;
  const double t = std::chrono::duration<double>(Clock::now() - toast_since_).count();
  if (t >= toast_seconds_) return 0;
  // Full until the last kToastFade seconds, then a straight fall: of 2.5 seconds, 1 at 2.1 and 0.5
  // at 2.3.
  return static_cast<float>(std::min(1.0, (toast_seconds_ - t) / kToastFade));
}

bool SdlPlatform::isInternetReachable() {
  const auto now = Clock::now();
  // The flag forces a check on the first call, when there is no earlier answer to reuse.
  if (!reach_known_ ||
      std::chrono::duration<double>(now - reach_checked_).count() > kReachCacheSeconds) {
    reachable_ = hasNetworkInterface();
    reach_checked_ = now;
    reach_known_ = true;
  }
  return reachable_;
}

}  // namespace sorvane
