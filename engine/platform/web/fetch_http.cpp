// The browser backend of Http: one emscripten_fetch per transfer. The browser delivers results
// between frames; poll() hands them to their owners, so a result shows up in the frame's HTTP step
// as it does with libcurl. TLS trust is the browser's and cannot be turned off from here. A body
// asked for as a picture is decoded in that step: the browser build has no thread to spare.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <utility>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/url.h"

namespace sorvane {

namespace {

// The transfer's XMLHttpRequest ends without calling back again; emscripten_fetch_close alone
// leaves it running and its late answer would reach a freed fetch.
// clang-format off
EM_JS(void, sorvane_fetch_abort, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) {
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
  }
});
// clang-format on

// 1 when the answer came from a redirect to anything but https (the browser follows redirects by
// itself, so the rule is checked on where it ended).
// clang-format off
EM_JS(int, sorvane_fetch_downgraded, (unsigned id, const char* url), {
  var xhr = Fetch.xhrs[id - 1];
  if (!xhr || !xhr.responseURL || xhr.responseURL.startsWith('https:')) return 0;
  try {
    return new URL(UTF8ToString(url)).href == xhr.responseURL ? 0 : 1;
  } catch (e) {
    return 1;
  }
});
// clang-format on

// A preconnect hint for the URL's origin, once. The game's requests carry no credentials, so the
// hint is for an anonymous connection, the kind they use.
// clang-format off
EM_JS(void, sorvane_fetch_preconnect, (const char* url), {
  var origin;
  try {
    origin = new URL(UTF8ToString(url)).origin;
  } catch (e) {
    return;
  }
  var hints = Module.sorvanePreconnected = Module.sorvanePreconnected || {};
  if (hints[origin] || typeof document == 'undefined') return;
  hints[origin] = true;
  var link = document.createElement('link');
  link.rel = 'preconnect';
  link.href = origin;
  link.crossOrigin = 'anonymous';
  document.head.appendChild(link);
});
// clang-format on

class FetchHttp;

class FetchRequest : public HttpRequest {
 public:
  FetchRequest(FetchHttp& owner, std::string url, const HttpOptions& options)
      : owner_(&owner), url_(std::move(url)), options_(options) {}
  ~FetchRequest() override { dispose(); }
  FetchRequest(const FetchRequest&) = delete;
  FetchRequest& operator=(const FetchRequest&) = delete;

  bool isDone() const override { return done_; }
  const std::string& error() const override { return error_; }
  long status() const override { return status_; }
  const std::string& text() const override { return body_; }
  const std::vector<uint8_t>& bytes() const override;
  const std::string& url() const override { return url_; }
  std::shared_ptr<Texture> picture() const override { return picture_; }
  void dispose() override;

  void begin();
  bool arrived() const { return arrived_; }
  void finish();  // from poll(): the arrived result becomes the request's result
  void abort(const std::string& why);
  void detach() { owner_ = nullptr; }

 private:
  static void onSuccess(emscripten_fetch_t* fetch);
  static void onError(emscripten_fetch_t* fetch);
  static void onProgress(emscripten_fetch_t* fetch);
  void arrive(emscripten_fetch_t* fetch, bool success);
  void close();
  void end(const std::string& error);

  FetchHttp* owner_;
  std::string url_;
  HttpOptions options_;
  emscripten_fetch_t* fetch_ = nullptr;
  double started_ms_ = 0;
  bool arrived_ = false;
  bool closing_ = false;
  bool done_ = false;
  long status_ = 0;
  std::string error_;
  std::string pending_error_;  // the arrived result's error, until finish()
  std::string body_;
  mutable std::vector<uint8_t> bytes_;
  mutable bool bytes_ready_ = false;
  std::shared_ptr<Texture> picture_;
};

class FetchHttp : public Http {
 public:
  explicit FetchHttp(Log& log) : log_(log) {}
  ~FetchHttp() override;
  FetchHttp(const FetchHttp&) = delete;
  FetchHttp& operator=(const FetchHttp&) = delete;

  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options) override;
  void poll() override;
  bool busy() const override { return !active_.empty(); }
  void wait(int) override {}  // the browser answers between frames; nothing may block one
  void setCaFile(const std::string&) override {}  // the browser's certificate store decides
  void preconnect(const std::string& url) override {
    if (isHttpsUrl(url)) sorvane_fetch_preconnect(url.c_str());
  }

  void forget(FetchRequest* request);
  Log& log() { return log_; }

 private:
  Log& log_;
  std::vector<FetchRequest*> active_;  // in flight; owned by their callers
};

const std::vector<uint8_t>& FetchRequest::bytes() const {
  if (!bytes_ready_ && done_) {
    bytes_.assign(body_.begin(), body_.end());
    bytes_ready_ = true;
  }
  return bytes_;
}

void FetchRequest::begin() {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.userData = this;
  attr.onsuccess = &FetchRequest::onSuccess;
  attr.onerror = &FetchRequest::onError;
  attr.onprogress = &FetchRequest::onProgress;
  if (options_.timeout_ms > 0) attr.timeoutMSecs = static_cast<unsigned long>(options_.timeout_ms);
  started_ms_ = emscripten_get_now();
  fetch_ = emscripten_fetch(&attr, url_.c_str());
  if (!fetch_) {
    pending_error_ = "cannot start the transfer";
    arrived_ = true;
  }
}

void FetchRequest::onSuccess(emscripten_fetch_t* fetch) {
  static_cast<FetchRequest*>(fetch->userData)->arrive(fetch, true);
}

void FetchRequest::onError(emscripten_fetch_t* fetch) {
  static_cast<FetchRequest*>(fetch->userData)->arrive(fetch, false);
}

void FetchRequest::onProgress(emscripten_fetch_t* fetch) {
  auto* self = static_cast<FetchRequest*>(fetch->userData);
  if (self->arrived_ || self->closing_) return;
  // A declared length over the cap ends the transfer at once; so does a body that grows past it.
  if (fetch->totalBytes > self->options_.max_body || fetch->dataOffset > self->options_.max_body) {
    sorvane_fetch_abort(fetch->id);
    self->status_ = fetch->status;
    self->pending_error_ = "body too large";
    self->arrived_ = true;
  }
}

void FetchRequest::arrive(emscripten_fetch_t* fetch, bool success) {
  if (arrived_ || closing_) return;  // closing: emscripten_fetch_close reports the abort to us
  arrived_ = true;
  status_ = fetch->status;
  if (fetch->numBytes > options_.max_body) {
    pending_error_ = "body too large";
  } else if (success || (status_ >= 200 && status_ < 400)) {
    if (sorvane_fetch_downgraded(fetch->id, url_.c_str()))
      pending_error_ = "redirected to plain http";
    else
      body_.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  } else if (status_ >= 400) {
    pending_error_ = "HTTP " + std::to_string(status_);
  } else {
    // The browser tells a refused connection, a bad certificate and a missing CORS header apart
    // only in its console.
    status_ = 0;
    const bool late = options_.timeout_ms > 0 && emscripten_get_now() - started_ms_ >=
                                                     static_cast<double>(options_.timeout_ms);
    pending_error_ = late ? "timed out" : "network error (connection, certificate or CORS)";
  }
}

void FetchRequest::finish() {
  if (done_) return;
  if (owner_) {
    if (pending_error_.empty())
      owner_->log().info("http: GET " + loggablePath(url_) + " " + std::to_string(status_) + " (" +
                         std::to_string(body_.size()) + " bytes)");
    else
      owner_->log().warning("http: GET " + loggablePath(url_) + " failed: " + pending_error_);
  }
  if (pending_error_.empty() && options_.picture_max_side > 0) {
    const int side = options_.picture_max_side;
    picture_ =
        decodePng(std::vector<uint8_t>(body_.begin(), body_.end()), side, side, &pending_error_);
  }
  end(pending_error_);
}

void FetchRequest::abort(const std::string& why) {
  if (done_) return;
  end(why);
}

void FetchRequest::dispose() {
  if (!done_ && owner_) owner_->forget(this);
  abort("aborted");
}

void FetchRequest::close() {
  if (!fetch_) return;
  closing_ = true;
  sorvane_fetch_abort(fetch_->id);
  emscripten_fetch_close(fetch_);
  fetch_ = nullptr;
}

void FetchRequest::end(const std::string& error) {
  close();
  if (!error.empty()) body_.clear();
  error_ = error;
  done_ = true;
  owner_ = nullptr;
}

FetchHttp::~FetchHttp() {
  for (FetchRequest* request : std::exchange(active_, {})) {
    request->detach();
    request->abort("aborted");
  }
}

std::shared_ptr<HttpRequest> FetchHttp::get(const std::string& url, const HttpOptions& options) {
  auto request = std::make_shared<FetchRequest>(*this, url, options);
  if (!isHttpsUrl(url)) {
    request->abort("only https is allowed");
    log_.warning("http: GET " + loggablePath(url) + " failed: only https is allowed");
    return request;
  }
  request->begin();
  active_.push_back(request.get());
  return request;
}

void FetchHttp::forget(FetchRequest* request) {
  active_.erase(std::remove(active_.begin(), active_.end(), request), active_.end());
}

void FetchHttp::poll() {
  for (size_t i = 0; i < active_.size();) {
    FetchRequest* request = active_[i];
    if (!request->arrived()) {
      ++i;
      continue;
    }
    active_.erase(active_.begin() + static_cast<long>(i));
    request->finish();
  }
}

}  // namespace

std::unique_ptr<Http> makeFetchHttp(Log& log) {
  return std::make_unique<FetchHttp>(log);
}

}  // namespace sorvane
