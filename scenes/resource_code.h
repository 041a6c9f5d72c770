// The loading screen: downloads the master data, which every later screen needs, waits for the
// pictures a browser is still fetching, and offers a retry after a failed download. Scene
// controller of main state STATE_RESOURCE; its screen is built from "Prefabs/prefabResourceBase".
#pragma once

#include "engine/registry.h"
#include "game/scene_controller.h"

namespace sorvane {

class ConnectionCode;

class ResourceCode : public SceneController {
 public:
  // Sub-states, kept in the game controller's sub_state.
  static constexpr int SUB_START = 0;          // start a download
  static constexpr int SUB_WAIT = 1;           // a download is running
  static constexpr int SUB_SUCCESS = 2;        // start the banner and leave
  static constexpr int SUB_ERROR = 3;          // failed; wait for the retry button
  static constexpr float LOADING_TIME = 2.0f;  // seconds the screen shows before the download
  // The connection to the data server is opened this long before the hold ends: servers close a
  // connection that sends nothing before long (the local data server within two seconds).
  static constexpr float WARM_UP_LEAD = 0.3f;

  // The retry button and the loading marks, under the screen's root.
  static constexpr const char* PATH_RETRY = "anim/base/retry";
  static constexpr const char* PATH_LOADING = "anim/base/loading";

  ResourceCode();
  static void describe(ClassBuilder<ResourceCode>& c);

  void awake() override;  // finds the game controller and the downloader
  void init() override;
  void process() override;
  void invokeWarmUp();  // opens the connection the download will use

  ConnectionCode* connectionCode = nullptr;

 private:
  void showRetry(bool on);  // the retry button, or the loading marks
};

}  // namespace sorvane
