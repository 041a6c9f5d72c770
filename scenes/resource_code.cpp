#include "scenes/resource_code.h"

#include "data/connection_code.h"
#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"

namespace sorvane {

ResourceCode::ResourceCode()
    : SceneController(MainProcessCode::STATE_RESOURCE, "prefabResourceBase") {}

void ResourceCode::describe(ClassBuilder<ResourceCode>& c) {
  describeScene(c, "objectResourceBase");
  c.method("invokeWarmUp", &ResourceCode::invokeWarmUp);
  c.field("connectionCode", std::function<Value(const ResourceCode&)>([](const ResourceCode& t) {
            return Value(t.connectionCode ? t.connectionCode->gameObject().path() : std::string());
          }));
}

void ResourceCode::awake() {
  SceneController::awake();
  if (GameObject* o = world().find("System/ConnectionCode"))
    connectionCode = o->getComponent<ConnectionCode>();
  if (!connectionCode)
    world().log().warning("ResourceCode: no downloader on \"System/ConnectionCode\"");
}

void ResourceCode::init() {
  enterScene();
  setStatus();
  showRetry(false);
  // The main loop holds process, and so the download, until the screen has shown this long;
  // the connection to the server is opened just before.
  if (MainProcessCode* m = main()) m->wait_timer = LOADING_TIME;
  invoke("invokeWarmUp", LOADING_TIME - WARM_UP_LEAD);
}

void ResourceCode::invokeWarmUp() {
  if (connectionCode) connectionCode->warmUp();
}

void ResourceCode::process() {
  MainProcessCode* m = main();
  if (!m) return;
  switch (m->sub_state) {
    case SUB_START:
      // The routine runs on this controller, so it ends with it.
      if (connectionCode) startRoutine(connectionCode->connectionDataTable());
      m->sub_state = SUB_WAIT;
      break;
    case SUB_WAIT: {
      // Without a downloader the wait could never end; it counts as a failed download.
      const int status =
          connectionCode ? connectionCode->connection_status : ConnectionCode::CONNECTION_ERROR;
      if (status == ConnectionCode::CONNECTION_SUCCESS) {
        m->sub_state = SUB_SUCCESS;
        if (connectionCode) connectionCode->connectionNull();
      } else if (status == ConnectionCode::CONNECTION_ERROR) {
        m->sub_state = SUB_ERROR;
        if (connectionCode) connectionCode->connectionNull();
        m->showNetworkErrorPopup();
      }
      break;
    }
    case SUB_SUCCESS: {
      // Every later screen reads pictures the browser may still be fetching: the screen stays
      // until they are there, and a failed fetch is a failed download.
      const Platform::Assets assets = world().platform().assets();
      if (assets == Platform::Assets::Loading) break;
      if (assets == Platform::Assets::Failed) {
        m->sub_state = SUB_ERROR;
        m->showNetworkErrorPopup();
        break;
      }
      // The banner settings are those the download has just set.
      const DataCode* d = data();
      if (d && d->IGNORE_BANNER == 0) {
        if (d->USE_BANNER_TYPE != 0)
          world().sendMessage("MaxCode", "banner_show");
        else
          world().sendMessage("AdMobBannerCode", "show");
      }
      m->setChangeState(MainProcessCode::STATE_OPENING, 0);
      break;
    }
    case SUB_ERROR:
      // process runs only while the error popup is closed: now the retry button may show.
      showRetry(true);
      if (m->checkInput(InputCode::INPUT_BUTTON_CLOSE)) {
        clickSound();
        world().platform().retryAssets();
        m->sub_state = SUB_START;
        m->hideNetworkErrorPopup();
        showRetry(false);
      }
      break;
    default:
      break;
  }
}

void ResourceCode::showRetry(bool on) {
  setActiveAt(PATH_RETRY, on);
  setActiveAt(PATH_LOADING, !on);
}

}  // namespace sorvane
