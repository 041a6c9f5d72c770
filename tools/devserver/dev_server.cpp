#include "tools/devserver/dev_server.h"

#include <httplib.h>  // built with CPPHTTPLIB_OPENSSL_SUPPORT, set by the build
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/data_dir.h"
#include "tools/devserver/ad_image.h"
#include "tools/devserver/certificates.h"
#include "tools/devserver/connection_guard.h"
#include "tools/devserver/worker_pool.h"

namespace sorvane::devserver {

namespace {

constexpr const char* kHost = "127.0.0.1";
// Connections waiting to be accepted: a burst of clients at once is queued, not reset.
constexpr int kListenBacklog = 1024;
// Requests one connection may carry before it is closed.
constexpr size_t kKeepAliveRequests = 16;
// The request targets kept for requests(): the latest ones, so memory stays bounded.
constexpr size_t kKeptRequests = 256;

// The generator is seeded afresh on each call, so two garbage answers differ. It draws int because
// the standard does not allow char types for this distribution.
std::string randomBytes(size_t n) {
  std::random_device seed;
  std::mt19937 gen(seed());
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(byte(gen));
  return out;
}

// The library listens with a backlog of 5; listening again on its socket sets a deeper one.
class DeepBacklogServer final : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;
  bool deepenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
};

}  // namespace

// Defined here because the header only forward-declares SSLServer, and the unique_ptr member needs
// the complete type.
DevServer::DevServer() = default;

// Destroying a std::thread that is still joinable ends the process, so the join in stop() has to
// come first.
DevServer::~DevServer() {
  stop();
}

std::string DevServer::defaultDataDir() {
  return userDataDir("sorvane-devserver");
}

DevServerStart DevServer::start(const DevServerOptions& options) {
  DevServerStart result;
  if (server_) {
    result.error = "already started";
    return result;
  }
  log_ = options.log;
  // Clients hang up mid-answer (that is what some faults are for); a write to such a socket must
  // fail, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string data_dir = options.data_dir.empty() ? defaultDataDir() : options.data_dir;
  if (data_dir.empty()) {
    result.error = "no data directory: set --data-dir, XDG_DATA_HOME or HOME";
    return result;
  }
  Certificates certificates;
  if (!loadOrMakeCertificates(data_dir, certificates, result.error)) return result;

  if (options.assets_dir.empty()) {
    result.error = "no assets folder: set --assets";
    return result;
  }
  const std::string& assets = options.assets_dir;
  assets_ = assets;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    fault_ = options.fault;
    master_data_ = options.master_data.empty()
                       ? assets + "/Server/hx-json-bucket/app_master/sorvane.json"
                       : options.master_data;
  }

  auto server = std::make_unique<DeepBacklogServer>(certificates.cert_file.c_str(),
                                                    certificates.key_file.c_str());
  if (!server->is_valid()) {
    result.error = "cannot load the certificate in " + data_dir;
    return result;
  }
  // A slow or idle client holds one worker of its own, and only until its deadline: a handshake
  // or a request that trickles in is cut after a few seconds, however steadily its bytes come.
  const ConnectionLimits limits;
  auto guard = std::make_unique<ConnectionGuard>(limits);
  guard->watch(server->ssl_context());
  ConnectionGuard* watch = guard.get();
  server->set_pre_routing_handler([watch](const httplib::Request& request, httplib::Response&) {
    watch->requestRead(request.ssl);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server->set_logger([watch](const httplib::Request& request, const httplib::Response&) {
    watch->answered(request.ssl);
  });
  server->set_keep_alive_max_count(kKeepAliveRequests);
  // An answer's head and body go out at once, not after the client's delayed acknowledgement.
  server->set_tcp_nodelay(true);
  server->set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits.keep_alive).count());
  server->set_read_timeout(0, 500 * 1000);
  server->set_write_timeout(1);
  const size_t workers = std::max<size_t>(options.workers, 1);
  server->new_task_queue = [watch, workers] {
    return new WorkerPool(workers, [watch] { return watch->makeRoom(); });
  };
  // Only GET is served: a request with a body is refused before any of it is read (413), whether
  // it declares its length or comes in chunks.
  server->set_payload_max_length(0);
  const auto refuse = [](const httplib::Request&, httplib::Response& response,
                         const httplib::ContentReader&) { response.status = 413; };
  server->Post(".*", refuse);
  server->Put(".*", refuse);
  server->Patch(".*", refuse);
  server->Delete(".*", refuse);
  // The browser build fetches from a page on another origin; its GETs are simple requests.
  server->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  });
  const int port = options.port == 0
                       ? server->bind_to_any_port(kHost)
                       : (server->bind_to_port(kHost, options.port) ? options.port : -1);
  if (port <= 0 || !server->deepenBacklog(kListenBacklog)) {
    result.error = "cannot listen on " + std::string(kHost) + ":" + std::to_string(options.port);
    return result;
  }

  guard_ = std::move(guard);
  server_ = std::move(server);
  port_ = port;
  ca_file_ = certificates.ca_file;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, ended] {
    server_->listen_after_bind();
    *ended = true;
  });
  // stop() only reaches a server whose accept loop runs; connections queue up meanwhile.
  while (!server_->is_running() && !*ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  result.ok = true;
  result.port = port_;
  result.ca_file = ca_file_;
  return result;
}

void DevServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_changed_.notify_all();
  if (server_) server_->stop();
  // The workers' connections end now, idle or not, so the join waits on none of them.
  if (guard_) guard_->closeAll();
  if (thread_.joinable()) thread_.join();
}

std::string DevServer::url(const std::string& path) const {
  return "https://" + std::string(kHost) + ":" + std::to_string(port_) + path;
}

void DevServer::setFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void DevServer::setChunked(bool on) {
  std::lock_guard lock(mutex_);
  chunked_ = on;
}

void DevServer::setMasterData(const std::string& path) {
  std::lock_guard lock(mutex_);
  master_data_ = path;
}

void DevServer::addRedirect(const std::string& path, const std::string& location) {
  std::lock_guard lock(mutex_);
  redirects_[path] = location;
}

std::vector<std::string> DevServer::requests() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

bool DevServer::sleepUnlessStopping(int ms) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping, so a stop() that came earlier is not missed, and a
  // spurious wake-up does not end the wait.
  if (ms < 0) {
    stopping_changed_.wait(lock, [this] { return stopping_; });
    return false;
  }
  // wait_for returns the predicate's value: with 200 ms and no stop it gives false, so this
  // returns true and the request goes on.
  return !stopping_changed_.wait_for(lock, std::chrono::milliseconds(ms),
                                     [this] { return stopping_; });
}

void DevServer::log(const std::string& line) {
  // A lock of its own keeps lines whole without holding up mutex_. Callers release mutex_ first,
  // so the callback may call setters such as setFault(), but it must not log through this server
  // again.
  std::lock_guard lock(log_mutex_);
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void DevServer::handle(const httplib::Request& request, httplib::Response& response) {
  Fault fault;
  bool chunked = false;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request.target);
    if (requests_.size() > kKeptRequests) requests_.pop_front();
    fault = fault_;
    chunked = chunked_;
  }
  const std::string fault_note =
      fault.kind == Fault::Kind::None ? "" : " (fault " + fault.name() + ")";
  const bool waits = fault.kind == Fault::Kind::Hang || fault.kind == Fault::Kind::Delay;
  if (waits && !sleepUnlessStopping(fault.kind == Fault::Kind::Hang ? -1 : fault.value)) {
    response.status = 503;  // shutting down; whoever still listens learns it
    log("GET " + request.target + " ended by stop" + fault_note);
    return;
  }

  Answer answer = route(request);
  switch (fault.kind) {
    case Fault::Kind::Status:
      answer = {fault.value, "text/plain", "fault " + fault.name() + "\n", ""};
      break;
    case Fault::Kind::Empty:
      answer = {200, answer.content_type, "", ""};
      break;
    case Fault::Kind::Garbage:
      answer = {200, answer.content_type, randomBytes(std::max<size_t>(answer.body.size(), 64)),
                ""};
      break;
    default:
      break;
  }
  log("GET " + request.target + " " + std::to_string(answer.status) + fault_note);

  response.status = answer.status;
  if (!answer.location.empty()) response.set_header("Location", answer.location);
  if (fault.kind == Fault::Kind::Truncate) {
    // Promise the whole length, send half, then drop the connection.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    response.set_content_provider(body->size(), answer.content_type,
                                  [body](size_t offset, size_t, httplib::DataSink& sink) {
                                    const size_t half = body->size() / 2;
                                    if (offset < half)
                                      sink.write(body->data() + offset, half - offset);
                                    return false;
                                  });
    return;
  }
  if (chunked && !answer.body.empty()) {
    auto body = std::make_shared<std::string>(std::move(answer.body));
    response.set_chunked_content_provider(
        answer.content_type, [body](size_t offset, httplib::DataSink& sink) {
          constexpr size_t kPiece = 4096;
          sink.write(body->data() + offset, std::min(kPiece, body->size() - offset));
          if (offset + kPiece >= body->size()) sink.done();
          return true;
        });
    return;
  }
  response.set_content(answer.body, answer.content_type.c_str());
}

DevServer::Answer DevServer::route(const httplib::Request& request) {
  // The path carries no query, so redirects match on the path alone. The built-in paths are tested
  // first; a redirect added for one of them has no effect.
  if (request.path == kMasterDataPath) return masterData();
  if (request.path == kCrossPromotionPath) return crossPromotion(request);
  if (request.path == kImagePath) return image();
  {
    std::lock_guard lock(mutex_);
    auto it = redirects_.find(request.path);
    if (it != redirects_.end()) return {302, "text/plain", "moved\n", it->second};
  }
  return {404, "text/plain", "not found\n", ""};
}

DevServer::Answer DevServer::masterData() {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    // Copied so the lock is not held while reading. The file is opened anew for each request, so
    // an edit shows in the next answer.
    path = master_data_;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log("master data not found: " + path);
    return {404, "text/plain", "not found\n", ""};
  }
  std::ostringstream text;
  text << file.rdbuf();
  return {200, "application/json", text.str(), ""};
}

DevServer::Answer DevServer::crossPromotion(const httplib::Request& request) {
  // The game always sends both keys; the registration id may be empty.
  for (const char* key : {"func_id", "interstitial_registration_id"}) {
    // Only presence is tested: "interstitial_registration_id=" passes, leaving the key out gives
    // 400.
    if (!request.has_param(key))
      return {400, "text/plain", std::string("missing ") + key + "\n", ""};
  }
  // Joined by hand without JSON escaping, which holds while the constants contain no quotes or
  // backslashes.
  const std::string body = std::string("{\"app_url\":\"") + kPromotedAppUrl +
                           "\",\"image_url\":\"" + url(kImagePath) + "\"}";
  return {200, "application/json", body, ""};
}

DevServer::Answer DevServer::image() {
  std::call_once(image_drawn_, [this] { image_png_ = readAdImagePng(assets_); });
  if (image_png_.empty()) return {500, "text/plain", "no cross-promotion image\n", ""};
  return {200, "image/png", image_png_, ""};
}

}  // namespace sorvane::devserver
