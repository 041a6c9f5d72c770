// The libcurl backend of Http: one multi handle per world, one easy handle per transfer, all driven
// from poll() on the caller's thread. curl's global set-up runs at the first transfer; when it
// fails, every transfer fails as a network error would.
// Bodies asked for as pictures are decoded on a thread of their own (engine/png_worker.h).
#include "engine/http.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <curl/curl.h>

#include "engine/log.h"
#include "engine/png_worker.h"
#include "engine/texture.h"
#include "engine/url.h"

namespace sorvane {

namespace {

constexpr long kMaxRedirects = 5;

class CurlHttp;

class CurlRequest : public HttpRequest {
 public:
  CurlRequest(CurlHttp& owner, std::string url, const HttpOptions& options)
      : owner_(&owner), url_(std::move(url)), options_(options) {}
  ~CurlRequest() override { dispose(); }
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  bool isDone() const override { return done_; }
  const std::string& error() const override { return error_; }
  long status() const override { return status_; }
  const std::string& text() const override { return body_; }
  const std::vector<uint8_t>& bytes() const override;
  const std::string& url() const override { return url_; }
  std::shared_ptr<Texture> picture() const override { return picture_; }
  void dispose() override;

  // false: ended at once with an error
  bool begin(CURLM* multi, const std::string& ca_file);
  // The transfer ended: results are final, or a picture's body goes to the worker first (true).
  bool finish(CURLcode code, PngWorker& pictures);
  bool decoded(const PngWorker& pictures);  // the picture is decoded: the transfer is done
  void abort(const std::string& why);       // ends the transfer without a result
  void detach() { owner_ = nullptr; }       // the owner is going away

 private:
  static size_t onWrite(char* data, size_t size, size_t count, void* self);
  void end(const std::string& error);
  void release();

  CurlHttp* owner_;
  std::string url_;
  HttpOptions options_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  char curl_error_[CURL_ERROR_SIZE] = {};
  bool done_ = false;
  bool too_large_ = false;
  long status_ = 0;
  std::string error_;
  std::string body_;
  mutable std::vector<uint8_t> bytes_;
  mutable bool bytes_ready_ = false;
  std::shared_ptr<const PngWorker::Job> job_;  // the body being decoded
  std::shared_ptr<Texture> picture_;
};

class CurlHttp : public Http {
 public:
  explicit CurlHttp(Log& log) : log_(log) {}
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options) override;
  void poll() override;
  bool busy() const override { return !active_.empty() || !decoding_.empty(); }
  void wait(int max_ms) override;
  void setCaFile(const std::string& path) override;
  void useDecodePool(std::shared_ptr<DecodePool> pool) override {
    pictures_.usePool(std::move(pool));
  }

  void forget(CurlRequest* request);  // a request left the multi handle on its own
  Log& log() { return log_; }

 private:
  bool start();  // curl's set-up and the transfer set, at the first transfer; false without them

  Log& log_;
  bool started_ = false;
  bool initialised_ = false;  // curl's global set-up, undone with the object
  CURLM* multi_ = nullptr;
  std::string ca_file_;
  std::vector<CurlRequest*> active_;    // in flight; owned by their callers
  std::vector<CurlRequest*> decoding_;  // received, their pictures being decoded
  PngWorker pictures_;
};

const std::vector<uint8_t>& CurlRequest::bytes() const {
  if (!bytes_ready_ && done_) {
    bytes_.assign(body_.begin(), body_.end());
    bytes_ready_ = true;
  }
  return bytes_;
}

size_t CurlRequest::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  const size_t n = size * count;
  if (request->body_.size() + n > request->options_.max_body) {
    request->too_large_ = true;
    return 0;  // any short count makes curl end the transfer with CURLE_WRITE_ERROR
  }
  request->body_.append(data, n);
  return n;
}

bool CurlRequest::begin(CURLM* multi, const std::string& ca_file) {
  easy_ = curl_easy_init();
  if (!easy_) {
    end("cannot create a transfer");
    return false;
  }
  curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, curl_error_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::onWrite);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "sorvane/" SORVANE_VERSION);
  // Every encoding this libcurl decodes, so a server's gzip reaches the game; the body cap counts
  // the decoded bytes.
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  // The scheme and trust settings must all take: a libcurl that refuses one (built without TLS,
  // say) would fetch without it.
  const bool safe =
      curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      // A redirect never downgrades to plain http, whatever the first URL was allowed to be.
      curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      (ca_file.empty() || curl_easy_setopt(easy_, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK);
  if (!safe) {
    end("the HTTP library refuses the scheme or trust settings");
    return false;
  }
  // Trust comes from the CA file alone, without the hashed certificate folder: curl then parses
  // the bundle once and keeps it for every later transfer, instead of once per connection.
  curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
  // Refuses a declared length at once; the write callback catches bodies of unknown length.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body));
  if (options_.timeout_ms > 0) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, options_.timeout_ms);

  if (curl_multi_add_handle(multi, easy_) != CURLM_OK) {
    end("cannot start the transfer");
    return false;
  }
  multi_ = multi;
  return true;
}

bool CurlRequest::finish(CURLcode code, PngWorker& pictures) {
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
  std::string error;
  if (too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
    error = "body too large";
  } else if (code != CURLE_OK) {
    error = curl_error_[0] ? curl_error_ : curl_easy_strerror(code);
  } else if (status_ >= 400) {
    error = "HTTP " + std::to_string(status_);
  }
  if (owner_) {
    if (error.empty())
      owner_->log().info("http: GET " + loggablePath(url_) + " " + std::to_string(status_) + " (" +
                         std::to_string(body_.size()) + " bytes)");
    else
      owner_->log().warning("http: GET " + loggablePath(url_) + " failed: " + error);
  }
  if (error.empty() && options_.picture_max_side > 0) {
    release();
    job_ = pictures.decode(std::vector<uint8_t>(body_.begin(), body_.end()),
                           options_.picture_max_side);
    return true;
  }
  end(error);
  return false;
}

bool CurlRequest::decoded(const PngWorker& pictures) {
  if (!job_ || !pictures.done(*job_)) return false;
  picture_ = job_->picture;
  const std::string why = picture_ ? "" : job_->why;  // the caller says what it could not show
  job_.reset();
  end(why);
  return true;
}

void CurlRequest::abort(const std::string& why) {
  if (done_) return;
  end(why);
}

void CurlRequest::dispose() {
  if (!done_ && owner_) owner_->forget(this);
  abort("aborted");
}

void CurlRequest::end(const std::string& error) {
  release();
  job_.reset();
  error_ = error;
  done_ = true;
  owner_ = nullptr;
}

void CurlRequest::release() {
  if (!easy_) return;
  if (multi_) curl_multi_remove_handle(multi_, easy_);
  curl_easy_cleanup(easy_);
  easy_ = nullptr;
  multi_ = nullptr;
}

bool CurlHttp::start() {
  if (started_) return multi_ != nullptr;
  started_ = true;
  // Counted by curl, so each world may set it up and undo it; thread-safe since 7.84.
  if (const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    log_.warning(std::string("http: libcurl cannot be set up (") + curl_easy_strerror(code) +
                 "); every transfer fails");
    return false;
  }
  initialised_ = true;
  multi_ = curl_multi_init();
  if (!multi_) log_.warning("http: cannot create the transfer set");
  return multi_ != nullptr;
}

CurlHttp::~CurlHttp() {
  // Requests outlive us in their callers' hands: end them here so none touches the multi handle.
  for (CurlRequest* request : std::exchange(active_, {})) {
    request->detach();
    request->abort("aborted");
  }
  for (CurlRequest* request : std::exchange(decoding_, {})) {
    request->detach();
    request->abort("aborted");
  }
  if (multi_) curl_multi_cleanup(multi_);
  if (initialised_) curl_global_cleanup();
}

void CurlHttp::setCaFile(const std::string& path) {
  ca_file_ = path;
  // The transfer set keeps the CA file it parsed (by name); an idle set is made anew so that the
  // file is read again, even under the same name.
  if (!active_.empty() || !multi_) return;
  curl_multi_cleanup(multi_);
  multi_ = curl_multi_init();
  if (!multi_) log_.warning("http: cannot create the transfer set");
}

std::shared_ptr<HttpRequest> CurlHttp::get(const std::string& url, const HttpOptions& options) {
  auto request = std::make_shared<CurlRequest>(*this, url, options);
  if (!isHttpsUrl(url)) {  // refused before libcurl sees it, in the browser's words
    request->abort("only https is allowed");
    log_.warning("http: GET " + loggablePath(url) + " failed: only https is allowed");
  } else if (!start()) {
    request->abort(initialised_ ? "no transfer set" : "no HTTP library");
  } else if (request->begin(multi_, ca_file_)) {
    active_.push_back(request.get());
  } else {
    log_.warning("http: GET " + loggablePath(url) + " failed: " + request->error());
  }
  return request;
}

void CurlHttp::forget(CurlRequest* request) {
  active_.erase(std::remove(active_.begin(), active_.end(), request), active_.end());
  decoding_.erase(std::remove(decoding_.begin(), decoding_.end(), request), decoding_.end());
}

void CurlHttp::poll() {
  // Pictures decoded since the last frame are done in this one, in the order they arrived.
  decoding_.erase(std::remove_if(decoding_.begin(), decoding_.end(),
                                 [this](CurlRequest* r) { return r->decoded(pictures_); }),
                  decoding_.end());
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CurlRequest* request = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
    if (!request) continue;
    const CURLcode code = message->data.result;  // read before finish() frees the message's handle
    forget(request);
    if (request->finish(code, pictures_)) decoding_.push_back(request);
  }
}

void CurlHttp::wait(int max_ms) {
  if (max_ms <= 0) return;
  if (decoding_.empty()) {
    if (!active_.empty()) curl_multi_poll(multi_, nullptr, 0, max_ms, nullptr);
    return;
  }
  if (active_.empty()) {
    pictures_.waitAny(max_ms);
    return;
  }
  // Both: the network in short slices, so a picture finished in between ends the wait as well.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!pictures_.waitAny(0) && std::chrono::steady_clock::now() < end) {
    int ready = 0;
    curl_multi_poll(multi_, nullptr, 0, 1, &ready);
    if (ready > 0) return;
  }
}

}  // namespace

std::unique_ptr<Http> makeCurlHttp(Log& log) {
  return std::make_unique<CurlHttp>(log);
}

}  // namespace sorvane
