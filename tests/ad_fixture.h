// The shipped game on a transfer layer under the test's control, with the ad SDK stand-ins
// answering at once: the bridges, the ad placement policy and the cross-promotion client at hand.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/ad_mob_banner_code.h"
#include "ads/ad_mob_rectangle_banner_code.h"
#include "ads/max_code.h"
#include "data/data_code.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "sdk/ad_banner_sdk.h"
#include "sdk/ad_mediation_sdk.h"
#include "sdk/ad_network.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_rectangle_sdk.h"
#include "sdk/ad_view.h"
#include "sound/sound_code.h"
#include "support/test_world.h"

namespace sorvane::test {

// What a fake address answers; an address nobody set never answers.
struct FakeAnswer {
  FakeAnswer() = default;
  explicit FakeAnswer(std::string b, std::string e = "")
      : body(std::move(b)), error(std::move(e)) {}
  static FakeAnswer data(std::vector<uint8_t> b) {
    FakeAnswer a;
    a.bytes = std::move(b);
    a.body.assign(a.bytes.begin(), a.bytes.end());
    return a;
  }
  static FakeAnswer hang() {
    FakeAnswer a;
    a.never = true;
    return a;
  }
  std::string body;
  std::vector<uint8_t> bytes;  // the body as bytes, when it is not text
  std::string error;
  bool never = false;  // the transfer stays in flight
};

struct FakeTransfer : HttpRequest {
  FakeAnswer answer;
  std::string address;
  std::shared_ptr<Texture> decoded;  // a body asked for as a picture, as the real backends give it
  bool disposed = false;
  bool isDone() const override { return !answer.never && !disposed; }
  const std::string& error() const override { return answer.error; }
  long status() const override { return answer.error.empty() ? 200 : 500; }
  const std::string& text() const override { return answer.body; }
  const std::vector<uint8_t>& bytes() const override { return answer.bytes; }
  const std::string& url() const override { return address; }
  std::shared_ptr<Texture> picture() const override { return decoded; }
  void dispose() override { disposed = true; }
};

// The answers by the path part of the address, and every transfer started.
struct FakeWeb {
  std::map<std::string, FakeAnswer> answers;  // key: a text the address contains
  std::vector<std::shared_ptr<FakeTransfer>> transfers;
  std::vector<HttpOptions> options;
  const FakeTransfer* last(const std::string& part) const {
    for (auto it = transfers.rbegin(); it != transfers.rend(); ++it)
      if ((*it)->address.find(part) != std::string::npos) return it->get();
    return nullptr;
  }
};

struct FakeHttp : Http {
  explicit FakeHttp(std::shared_ptr<FakeWeb> w) : web(std::move(w)) {}
  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& o) override {
    auto t = std::make_shared<FakeTransfer>();
    t->address = url;
    t->answer.never = true;
    for (const auto& [part, answer] : web->answers)
      if (url.find(part) != std::string::npos) t->answer = answer;
    if (o.picture_max_side > 0 && !t->answer.never && t->answer.error.empty())
      t->decoded =
          decodePng(t->answer.bytes, o.picture_max_side, o.picture_max_side, &t->answer.error);
    web->transfers.push_back(t);
    web->options.push_back(o);
    return t;
  }
  void poll() override {}
  bool busy() const override { return false; }
  void wait(int) override {}
  void setCaFile(const std::string&) override {}
  std::shared_ptr<FakeWeb> web;
};

inline Value shippedBuildSettings() {
  std::ifstream in(shippedAssets() + "/Config/build.json");
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = parseJson(ss.str());
  return parsed.value ? *parsed.value : Value::object();
}

inline WorldOptions adWorldOptions(const std::shared_ptr<FakeWeb>& web, Value settings) {
  WorldOptions o;
  o.settings = std::move(settings);
  o.http_factory = [web](Log&) { return std::make_unique<FakeHttp>(web); };
  return o;
}

struct AdGame {
  explicit AdGame(Value settings = shippedBuildSettings())
      : web(std::make_shared<FakeWeb>()),
        tw(shippedAssets(), tempDir("ads"), adWorldOptions(web, std::move(settings))) {
    tw->loadScene("Scenes/Main");
    main = tw->findComponent<MainProcessCode>();
    data = tw->findComponent<DataCode>();
    input = tw->findComponent<InputCode>();
    sound = tw->findComponent<SoundCode>();
    max = tw->findComponent<MaxCode>();
    rect = tw->findComponent<AdMobRectangleBannerCode>();
    banner = tw->findComponent<AdMobBannerCode>();
    manager = tw->findComponent<AdManager>();
    network = &AdNetwork::of(*tw);
    network->init_latency = 0;
    network->load_latency = 0;
    mediation = &MediationSdk::of(*tw);
  }
  // The first frames: the controller's start-up, the SDKs initialised and their ads loaded.
  void boot() {
    tw.frames(3);
    main->wait_timer = 0;
  }
  bool active(const std::string& path) {
    GameObject* o = tw->find(path);
    return o && o->activeInHierarchy();
  }
  Log& log() { return tw->log(); }
  RectangleAdSdk& adg() { return RectangleAdSdk::of(*tw); }

  std::shared_ptr<FakeWeb> web;
  TestWorld tw;
  MainProcessCode* main = nullptr;
  DataCode* data = nullptr;
  InputCode* input = nullptr;
  SoundCode* sound = nullptr;
  MaxCode* max = nullptr;
  AdMobRectangleBannerCode* rect = nullptr;
  AdMobBannerCode* banner = nullptr;
  AdManager* manager = nullptr;
  AdNetwork* network = nullptr;
  MediationSdk* mediation = nullptr;
};

}  // namespace sorvane::test
