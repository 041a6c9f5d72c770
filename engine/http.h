// HTTP GET on libcurl's multi interface, polled once per frame so no transfer ever blocks a frame.
// TLS peer and host verification are always on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class DecodePool;
class Log;
struct Texture;

struct HttpOptions {
  size_t max_body = 4u << 20;  // bytes; a longer body ends the transfer with an error (https only)
  long timeout_ms = 0;         // 0: none (callers run their own time-out watchers)
  // Above 0: the body is a PNG no larger than this on a side, decoded off the game's thread before
  // the transfer counts as done (picture()); a body that is no such picture is the error.
  int picture_max_side = 0;
};

// One transfer. The owner polls isDone(); dispose() aborts a transfer in flight.
class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  virtual bool isDone() const = 0;
  virtual const std::string& error() const = 0;  // empty on success; HTTP status >= 400 is an error
  virtual long status() const = 0;               // HTTP status, 0 before an answer
  virtual const std::string& text() const = 0;   // the body
  virtual const std::vector<uint8_t>& bytes() const = 0;
  virtual const std::string& url() const = 0;
  // The decoded body of a transfer asked for as a picture, once done without an error; else null.
  virtual std::shared_ptr<Texture> picture() const { return nullptr; }
  virtual void dispose() = 0;
};

// The transfers of one world.
class Http {
 public:
  virtual ~Http() = default;
  virtual std::shared_ptr<HttpRequest> get(const std::string& url,
                                           const HttpOptions& options = {}) = 0;
  virtual void poll() = 0;            // once per frame: moves transfers forward, never blocks
  virtual bool busy() const = 0;      // any transfer in flight
  virtual void wait(int max_ms) = 0;  // the backend's idle wait while transfers are in flight
                                      // (or pictures decoding); returns early on news
  virtual void setCaFile(const std::string& path) = 0;  // empty: the system's CA bundle
  // Downloaded pictures are decoded on this pool's workers (by default, on one of its own).
  virtual void useDecodePool(std::shared_ptr<DecodePool> pool) { (void)pool; }
  // Opens a connection to the URL's server ahead of a request to it, so that the request costs
  // one round trip; nothing is requested. The browser does it; elsewhere it is nothing.
  virtual void preconnect(const std::string& url) { (void)url; }
};

std::unique_ptr<Http> makeCurlHttp(Log& log);
#ifdef __EMSCRIPTEN__
std::unique_ptr<Http> makeFetchHttp(Log& log);  // emscripten_fetch; engine/platform/web
#endif

}  // namespace sorvane
