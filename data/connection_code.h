// Downloads the master-data document over HTTPS and copies it into DataCode. The loading scene
// starts connectionDataTable() and watches connection_status until it leaves CONNECTION_START.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace sorvane {

class HttpRequest;

class ConnectionCode : public Component {
 public:
  static constexpr int CONNECTION_NULL = 0;        // idle, or the last result was acknowledged
  static constexpr int CONNECTION_START = 1000;    // a download is running
  static constexpr int CONNECTION_SUCCESS = 2000;  // the last download filled everything
  static constexpr int CONNECTION_ERROR = 3000;    // the last download failed

  static constexpr const char* API_DATA_TABLE_PATH = "/hx-json-bucket/app_master/sorvane.json";
  static constexpr float WWW_TIMEOUT = 20.0f;               // seconds of game clock per request
  static constexpr size_t MASTER_DATA_MAX_BODY = 4u << 20;  // bytes

  int connection_status = CONNECTION_NULL;
  // "https://" + the build setting "master_data_host" + API_DATA_TABLE_PATH; set at creation.
  std::string API_DATA_TABLE;

  // The download: a routine the caller starts on its own component; it sets connection_status.
  Routine connectionDataTable();
  void connectionNull() { connection_status = CONNECTION_NULL; }
  // Opens the connection to the master-data server without downloading anything (during the
  // loading screen's hold), so the download after it costs one round trip.
  void warmUp();
  // Ends when the request is done or timeout seconds of game clock have passed, one frame later.
  Routine startWWWTimeout(std::shared_ptr<HttpRequest> www, float timeout);

  void awake() override;
  static void describe(ClassBuilder<ConnectionCode>& c);
};

}  // namespace sorvane
