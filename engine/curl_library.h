// libcurl loaded at run time: the functions the HTTP backend calls, looked up in "libcurl.so.4" on
// a thread of its own while the game starts, so a run pays for its TLS libraries only when it must.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace sorvane {

struct CurlApi;  // engine/curl_api.h

class CurlLibrary {
 public:
  // Starts loading (and curl's global set-up) at once on a thread of its own.
  static std::shared_ptr<CurlLibrary> startLoading(std::string soname = "libcurl.so.4");
  // Loads nothing until begin(), or until the functions are first asked for (then on the spot).
  static std::shared_ptr<CurlLibrary> later(std::string soname = "libcurl.so.4");
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  // Starts the loading thread, if nothing has started loading yet. Main thread only.
  void begin();
  // Waits for the loading to end; the functions, or null when the library cannot be used
  // (error() says why). Main thread only.
  const CurlApi* api();
  const std::string& error();

 private:
  explicit CurlLibrary(std::string soname);
  void load();  // on the loading thread
  void join();  // loads here when nothing has begun loading

  std::string soname_;
  std::thread loader_;
  bool begun_ = false;
  // Written by the loading thread alone, read after the join.
  std::unique_ptr<CurlApi> api_;
  bool ready_ = false;
  bool initialised_ = false;
  std::string error_;
};

}  // namespace sorvane
