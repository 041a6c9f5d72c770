#include "engine/platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/log.h"

namespace sorvane {

namespace {

constexpr double kToastMs = 2500, kToastFadeMs = 400;
constexpr double kNoticeMs = 5000;  // a notice about the save is a sentence to read

// Browsers start Web Audio only from a player's gesture, and some count only the end of a touch:
// the first gesture makes the AudioContext (sorvane_web_audio_gesture), and every later one
// resumes it until it runs.
// clang-format off
EM_JS(void, sorvane_audio_listen, (void* platform), {
  var types = ['touchstart', 'touchend', 'pointerup', 'mousedown', 'keydown'];
  var listen = function() {
    if (!Module.sorvaneAudioGesture) return;
    Module.sorvaneAudioGesture();
    var ctx = typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (ctx && ctx.state != 'running') ctx.resume();
  };
  Module.sorvaneAudioGesture = function() { _sorvane_web_audio_gesture(platform); };
  types.forEach(function(type) { document.addEventListener(type, listen, true); });
});
EM_JS(void, sorvane_audio_forget, (), { delete Module.sorvaneAudioGesture; });
// clang-format on

// The page's loader of the files past the loading screen's (tools/web/pre.js): 0 ready,
// 1 fetching, 2 failed. A page without that loader has them all.
// clang-format off
EM_JS(int, sorvane_assets_state, (), {
  var a = Module.sorvaneAssets;
  return !a || a.state == 'ready' ? 0 : a.state == 'failed' ? 2 : 1;
});
EM_JS(void, sorvane_assets_retry, (), {
  if (Module.sorvaneAssets && Module.sorvaneAssets.state == 'failed') Module.sorvaneAssets.fetch();
});
// clang-format on

// clang-format off
EM_JS(int, sorvane_open_tab, (const char* url), {
  var w = window.open(UTF8ToString(url), '_blank', 'noopener');
  return w ? 1 : 0;
});
// clang-format on

// 1: the share sheet, 2: the clipboard, 0: neither is there.
// clang-format off
EM_JS(int, sorvane_share, (const char* text, const char* url), {
  var t = UTF8ToString(text), u = UTF8ToString(url);
  if (navigator.share) {
    // Dismissing the sheet rejects the promise; the empty catch keeps that from surfacing as an
    // unhandled rejection.
    navigator.share(u ? {text: t, url: u} : {text: t}).catch(function() {});
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(u ? (t ? t + ' ' + u : u) : t).catch(function() {});
    return 2;
  }
  return 0;
});
// clang-format on

// clang-format off
EM_JS(int, sorvane_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sorvane_web_audio_gesture(WebPlatform* platform) {
  platform->openAudio();
}

WebPlatform::WebPlatform() : audio_([] { return sorvane_assets_state() != 0; }) {
  sorvane_audio_listen(this);
}

WebPlatform::~WebPlatform() {
  sorvane_audio_forget();
}

void WebPlatform::openAudio() {
  if (audio_.opened() || audio_failed_) return;
  std::string why;
  audio_failed_ = !audio_.open(why);
  if (log_)
    log_->info(audio_failed_ ? "audio: " + why + "; playing silently"
                             : "audio: OpenAL on Web Audio, opened at the first touch");
}

void WebPlatform::attach(Log& log) {
  log_ = &log;
  log_->info("audio: Web Audio opens at the first touch");
}

void WebPlatform::openURL(const std::string& url) {
  const bool opened = sorvane_open_tab(url.c_str()) != 0;
  // Null until attach(); calls made before that still act but leave no log line.
  if (log_)
    log_->info(opened ? "open URL: " + url : "open URL failed (blocked by the browser): " + url);
}

void WebPlatform::share(const std::string& text, const std::string& url) {
  const int how = sorvane_share(text.c_str(), url.c_str());
  std::string all = text;
  if (!url.empty()) all += (all.empty() ? "" : " ") + url;
  if (log_)
    log_->info("share: " + all +
               (how == 1   ? " (share sheet)"
                : how == 2 ? " (copied to the clipboard)"
                           : " (no share sheet, no clipboard)"));
  if (how != 1) {
    toast_ = how == 2 ? "Copied to the clipboard" : "Sharing is not available here";
    toast_since_ms_ = emscripten_get_now();
    toast_ms_ = kToastMs;
  }
}

void WebPlatform::showNotice(const std::string& text) {
  toast_ = text;
  toast_since_ms_ = emscripten_get_now();
  toast_ms_ = kNoticeMs;
}

void WebPlatform::hideNotice(const std::string& text) {
  if (toast_ == text) toast_.clear();
}

float WebPlatform::toastAlpha() const {
  if (toast_.empty()) return 0;
  const double t = emscripten_get_now() - toast_since_ms_;
  if (t >= toast_ms_) return 0;
  return static_cast<float>(std::min(1.0, (toast_ms_ - t) / kToastFadeMs));
}

bool WebPlatform::isInternetReachable() {
  return sorvane_online() != 0;
}

Platform::Assets WebPlatform::assets() {
  const int state = sorvane_assets_state();
  return state == 0 ? Assets::Ready : state == 2 ? Assets::Failed : Assets::Loading;
}

void WebPlatform::retryAssets() {
  sorvane_assets_retry();
}

}  // namespace sorvane
