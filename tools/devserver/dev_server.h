// The local data server: HTTPS on 127.0.0.1 with the master-data document, the cross-promotion
// endpoint and its image, and faults to play on them. Serves on its own threads; usable in-process.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/devserver/fault.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace sorvane::devserver {

class ConnectionGuard;

struct DevServerOptions {
  int port = 0;             // 0: a free port
  std::string data_dir;     // certificates; empty: $XDG_DATA_HOME/sorvane-devserver or
                            // ~/.local/share/sorvane-devserver
  std::string assets_dir;   // the game's assets folder (required)
  std::string master_data;  // empty: <assets_dir>/Server/hx-json-bucket/app_master/sorvane.json
  Fault fault;              // default: none
  // Connections served at once; past it, an idle or stalled one gives way to a new one.
  size_t workers = 2048;
  std::function<void(const std::string&)> log;  // one line per call, from any thread; empty: stderr
};

struct DevServerStart {
  bool ok = false;
  int port = 0;         // the port bound
  std::string ca_file;  // the CA certificate (PEM) that clients must trust
  std::string error;    // why it did not start
};

class DevServer {
 public:
  static constexpr const char* kMasterDataPath = "/hx-json-bucket/app_master/sorvane.json";
  static constexpr const char* kCrossPromotionPath = "/api/index";
  static constexpr const char* kImagePath = "/api/image.png";
  static constexpr const char* kPromotedAppUrl = "https://example.org/sorvane-friends";

  DevServer();
  ~DevServer();  // stops
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  DevServerStart start(const DevServerOptions& options);  // once; serves on a background thread
  void stop();  // ends open requests (also hanging ones) and joins the threads; safe to repeat

  int port() const { return port_; }
  const std::string& caFile() const { return ca_file_; }
  std::string url(const std::string& path) const;  // "https://127.0.0.1:PORT" + path

  void setFault(const Fault& fault);            // for the next requests
  void setMasterData(const std::string& path);  // serves that file from now on
  void addRedirect(const std::string& path, const std::string& location);  // answers 302
  void setChunked(bool on);  // answers without a declared length, in pieces, as some hosts do
  // The targets (path and query) of the latest requests (up to 256), in order.
  std::vector<std::string> requests() const;

  static std::string defaultDataDir();  // "" if neither XDG_DATA_HOME nor HOME is set

 private:
  struct Answer {
    int status = 200;
    std::string content_type = "text/plain";
    std::string body;
    std::string location;
  };

  void handle(const httplib::Request& request, httplib::Response& response);
  Answer route(const httplib::Request& request);
  Answer masterData();
  Answer crossPromotion(const httplib::Request& request);
  Answer image();
  bool sleepUnlessStopping(int ms);  // ms < 0: until stop(); false: stop() came first
  void log(const std::string& line);

  std::unique_ptr<ConnectionGuard> guard_;  // outlives the server, whose sessions it watches
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::string ca_file_;
  std::function<void(const std::string&)> log_;
  std::mutex log_mutex_;

  mutable std::mutex mutex_;  // guards everything below; handlers run on the server's workers
  std::condition_variable stopping_changed_;
  bool stopping_ = false;
  Fault fault_;
  bool chunked_ = false;
  std::string master_data_;
  std::map<std::string, std::string> redirects_;
  std::deque<std::string> requests_;

  std::once_flag image_drawn_;
  std::string image_png_;  // read on first use, read-only after
  std::string assets_;     // the assets folder served from
};

}  // namespace sorvane::devserver
