/*
 * Fetches one JSON document over HTTPS and passes its parsed value to copyMasterData along with
 * the scene's DataCode. awake builds the address that warmUp and connectionDataTable share, so it
 * has to run before either. The download routine waits on startWWWTimeout, then parses, copies and
 * sets connection_status without another wait.
 */
#include "data/connection_code.h"

#include <string_view>

#include "data/data_code.h"
#include "data/master_data_copy.h"
#include "data/url_add_time_stump.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {

void ConnectionCode::awake() {
  const std::string& host = world().setting("master_data_host").asString();
  if (host.empty()) world().log().warning("ConnectionCode: no master_data_host build setting");
  API_DATA_TABLE = "https://" + host + API_DATA_TABLE_PATH;
}

void ConnectionCode::warmUp() {
  world().http().preconnect(API_DATA_TABLE);
}

Routine ConnectionCode::connectionDataTable() {
  connection_status = CONNECTION_START;
  HttpOptions options;
  options.max_body = MASTER_DATA_MAX_BODY;
  std::shared_ptr<HttpRequest> www =
      world().http().get(URLAddTimeStump::urlAddTimeStump(API_DATA_TABLE), options);

  auto watcher = startWWWTimeout(www, WWW_TIMEOUT);
  co_await watcher;

  bool ok = false;
  if (www->error().empty()) {
    // A request still running after the time-out has no response text yet.
    const std::string_view text =
        www->isDone() ? std::string_view(www->text()) : std::string_view();
    // The playthrough benchmark searches the log for this mark to find the frame that parses, so
    // changing it breaks that measurement.
    std::string line = "--->";
    line += text;
    world().log().info(line);
    ParseResult parsed = parseJson(text);
    DataCode* data = world().findComponent<DataCode>();
    if (!data) world().log().warning("ConnectionCode: no DataCode in the scene");
    ok = parsed.value && data && copyMasterData(*parsed.value, *data, &world().log());
  }
  // Set only once the copy has returned, so whoever sees CONNECTION_SUCCESS finds DataCode already
  // filled.
  connection_status = ok ? CONNECTION_SUCCESS : CONNECTION_ERROR;

  // Aborts a request still in flight; dropping the last reference frees the body at once.
  www->dispose();
  www.reset();
}

// Gives no verdict, so the caller asks www again whether it is done. Passing www by value lets the
// waiting routine hold its own reference.
Routine ConnectionCode::startWWWTimeout(std::shared_ptr<HttpRequest> www, float timeout) {
  const double request_time = world().time().time;
  while (!www->isDone()) {
    if (www->isDone()) {  // the transfer may have finished since the question above
      world().log().info("www isDone");
      break;
    }
    // Asked after isDone, so a request that finishes in the frame of the time-out still counts as
    // done.
    if (world().time().time - request_time >= timeout) {
      world().log().info("www Timeout");
      break;
    }
    co_await NextFrame{};
  }
  co_await NextFrame{};
}

void ConnectionCode::describe(ClassBuilder<ConnectionCode>& c) {
  c.method("connectionNull", &ConnectionCode::connectionNull);
  c.field("connection_status", &ConnectionCode::connection_status);
}

}  // namespace sorvane
