// The shipped game with its master data in place, for the screens from loading to game over: a
// stand-in that counts the messages sent to the ad objects and answers the video question, and
// helpers to enter a screen, tap its buttons and read its objects.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "data/data_code.h"
#include "data/master_data_copy.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/value.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "game/scene_controller.h"
#include "scenes/intro_code.h"
#include "scenes/miss_code.h"
#include "scenes/opening_code.h"
#include "scenes/resource_code.h"
#include "scenes/stage_code.h"
#include "scenes/start_code.h"
#include "scenes/success_code.h"
#include "sound/sound_code.h"
#include "support/test_world.h"

namespace sorvane::test {

// Put on the ad objects; counts what reaches them, and answers "reward_check" as told.
class MessageProbe : public Component {
 public:
  static void describe(ClassBuilder<MessageProbe>& c) {
    c.method("LoadRERE", &MessageProbe::loadRERE);
    c.method("banner_show", &MessageProbe::bannerShow);
    c.method("show", &MessageProbe::show);
    c.method("reward_check", &MessageProbe::rewardCheck);
    c.method("interstitial_show", &MessageProbe::interstitialShow);
  }
  void loadRERE() { ++count["LoadRERE"]; }
  void bannerShow() { ++count["banner_show"]; }
  void show() { ++count["show"]; }
  void interstitialShow() { ++count["interstitial_show"]; }
  void rewardCheck() {
    ++count["reward_check"];
    if (main) main->max_reward_check = video_loaded;
  }
  std::map<std::string, int> count;
  bool video_loaded = false;
  MainProcessCode* main = nullptr;
};

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string shippedMasterDataPath() {
  return shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json";
}

struct Screens {
  // options: the master-data host and its CA file, for the screens that download.
  explicit Screens(WorldOptions options = {}, std::string data_dir = tempDir("screens"))
      : tw(shippedAssets(), std::move(data_dir), std::move(options)) {
    tw.registry.add<MessageProbe>("MessageProbe");
    load();
  }

  // The next launch on the same save data.
  void relaunch() {
    tw.restart();
    load();
  }

  void load() {
    tw->loadScene("Scenes/Main");
    main = tw->findComponent<MainProcessCode>();
    input = tw->findComponent<InputCode>();
    sound = tw->findComponent<SoundCode>();
    data = tw->findComponent<DataCode>();
    probes.clear();
    for (const char* name : {"MaxCode", "AdMobBannerCode", "RERECode"}) {
      GameObject* o = tw->findByName(name);
      if (!o) o = tw->createObject(name);
      auto* p = static_cast<MessageProbe*>(tw->addComponent(*o, "MessageProbe", Value::object()));
      p->main = main;
      probes[name] = p;
    }
  }

  // Boots into the loading scene and lets its input hold run out.
  void boot() {
    tw.frames(1);
    main->wait_timer = 0;
  }

  // Boots into the loading scene, gives it the shipped master data, and keeps the ad placements
  // quiet so that no trap or interstitial takes the taps of a test about something else.
  void bootWithData() {
    boot();
    ParseResult doc = parseJson(readText(shippedMasterDataPath()));
    if (!doc.value || !copyMasterData(*doc.value, *data))
      throw std::runtime_error("the shipped master data did not load");
    data->SYSTEM_IGNORE_RECTANGLE = 1;
    data->SYSTEM_INTERSTITIAL_COUNT = 1000;
  }

  // Enters a screen the way the scene change does, without the fade.
  void enter(SceneController* scene) {
    scene->init();
    tw.frames(1);
  }

  // A button code in the first input slot for one frame, as a released finger leaves it.
  void press(int code) {
    input->input_status[0] = code;
    tw.frames(1);
  }

  // The named collider is active with its centre on screen, where a finger can reach it.
  bool reachable(const std::string& name) {
    for (Collider2D* c : activeCollidersInDrawOrder(*tw)) {
      if (c->gameObject().name() != name) continue;
      Vec2 s = tw->mainCamera()->worldToScreen(c->worldCenter(), tw->screenSize());
      Vec2 size = tw->screenSize();
      if (s.x >= 0 && s.y >= 0 && s.x <= size.x && s.y <= size.y) return true;
    }
    return false;
  }

  void frames(int n) { tw.frames(n); }
  void seconds(double s) { tw.frames(static_cast<int>(s * 60 + 0.5)); }
  // Runs frames until done() holds, at most max frames; false if it never did.
  template <class F>
  bool until(F done, int max = 3600) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      if (tw->http().busy()) tw->http().wait(5);
      tw.frames(1);
    }
    return done();
  }

  int messages(const std::string& object, const std::string& method) {
    return probes.at(object)->count[method];
  }
  int saves() { return tw->log().count("=== SAVE DATA ==="); }
  GameObject* at(GameObject* root, const std::string& path) {
    return root ? root->find(path) : nullptr;
  }
  bool active(const std::string& path) {  // an absolute path
    GameObject* o = tw->find(path);
    return o && o->activeInHierarchy();
  }
  bool shown(GameObject* root, const std::string& path) {  // a path under a screen
    GameObject* o = at(root, path);
    return o && o->activeInHierarchy();
  }

  Animation* fade() const { return MainProcessCode::animationAt(main->objectFadeBase, "anim"); }

  TestWorld tw;
  MainProcessCode* main = nullptr;
  InputCode* input = nullptr;
  SoundCode* sound = nullptr;
  DataCode* data = nullptr;
  std::map<std::string, MessageProbe*> probes;
};

}  // namespace sorvane::test
