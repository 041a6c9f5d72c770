#include "engine/platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/platform/sdl/openal_audio.h"

namespace sorvane {

namespace {

constexpr double kToastMs = 2500, kToastFadeMs = 400;
constexpr double kNoticeMs = 5000;  // a notice about the save is a sentence to read

// Browsers start Web Audio only from a user gesture, and some count only the end of a touch:
// every gesture resumes the context until it runs.
// clang-format off
EM_JS(void, sorvane_audio_unlock, (), {
  var resume = function() {
    var ctx = typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (ctx && ctx.state != 'running') ctx.resume();
  };
  ['touchstart', 'touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(type) {
    document.addEventListener(type, resume, true);
  });
});
// clang-format on

// The page's loader of the pictures past the loading screen's (tools/web/pre.js): 0 ready,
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

WebPlatform::WebPlatform() {
  std::string why;
  if (auto al = OpenAlAudio::open(why)) {
    audio_line_ = "audio: OpenAL on Web Audio (starts with the first touch)";
    device_ = std::move(al);
    sorvane_audio_unlock();
  } else {
    audio_line_ = "audio: " + why + "; playing silently";
  }
}

WebPlatform::~WebPlatform() = default;

void WebPlatform::attach(Log& log) {
  log_ = &log;
  log_->info(audio_line_);
}

void WebPlatform::openURL(const std::string& url) {
  const bool opened = sorvane_open_tab(url.c_str()) != 0;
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
