// The shipped game with its master data, entered straight into the play scene: a stand-in on the
// mediation object that answers the video question and counts the ad requests, and helpers to
// press buttons, run seconds of the virtual clock and read the play screen's objects.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "data/master_data_copy.h"
#include "engine/value.h"
#include "game_fixture.h"
#include "play/play_code.h"

namespace sorvane::test {

// Answers "reward_check" as told and counts the requests that reach "MaxCode".
class PlayAdProbe : public Component {
 public:
  static void describe(ClassBuilder<PlayAdProbe>& c) {
    c.method("reward_check", &PlayAdProbe::rewardCheck);
    c.method("reward_show", &PlayAdProbe::rewardShow);
    c.method("interstitial_show", &PlayAdProbe::interstitialShow);
  }
  void rewardCheck() {
    ++reward_checks;
    if (main) main->max_reward_check = video_loaded;
  }
  void rewardShow() { ++reward_shows; }
  void interstitialShow() { ++interstitials; }
  int reward_checks = 0, reward_shows = 0, interstitials = 0;
  bool video_loaded = false;
  MainProcessCode* main = nullptr;
};

struct PlayGame : Game {
  PlayGame() : Game(tempDir("play")) {
    if (!tw.registry.find("PlayAdProbe")) tw.registry.add<PlayAdProbe>("PlayAdProbe");
    setUp();
  }

  // The next launch on the same save data, booted and with master data again.
  void relaunch() {
    restart();
    setUp();
  }

  void setUp() {
    data = tw->findComponent<DataCode>();
    play = static_cast<PlayCode*>(main->playCode);
    // Only the stand-in answers on the mediation object, so a test decides what is loaded.
    GameObject* max = tw->findByName("MaxCode");
    if (max) tw->destroy(max);
    max = tw->createObject("MaxCode");
    ads = static_cast<PlayAdProbe*>(tw->addComponent(*max, "PlayAdProbe", Value::object()));
    ads->main = main;
    boot();
    std::ifstream in(shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json");
    std::stringstream text;
    text << in.rdbuf();
    ParseResult doc = parseJson(text.str());
    if (!doc.value || !copyMasterData(*doc.value, *data))
      throw std::runtime_error("the shipped master data did not load");
    data->SYSTEM_IGNORE_RECTANGLE = 1;       // no trap takes the taps
    data->SYSTEM_INTERSTITIAL_COUNT = 1000;  // nor an interstitial
  }

  // Enters the play scene at a character's step, as the scene change does.
  void enter(int stage, int step, int tuto = 1) {
    main->current_stage = stage;
    main->current_step = step;
    main->data_tuto = tuto;
    main->data_step[static_cast<size_t>(stage)] = step;
    play->init();
    tw.frames(1);
  }

  // A button code in the first input slot for one frame, as a released finger leaves it.
  void press(int code) {
    input->input_status[0] = code;
    tw.frames(1);
  }
  void cell(int k) { press(InputCode::INPUT_BUTTON_CELL_ + k); }
  void seconds(double s) { tw.frames(static_cast<int>(s * 60 + 0.5)); }
  template <class F>
  bool until(F done, double max_seconds = 60) {
    for (int i = 0; i < static_cast<int>(max_seconds * 60); ++i) {
      if (done()) return true;
      tw.frames(1);
    }
    return done();
  }

  // From the step popup that opens by itself to the open big note.
  void openNote() {
    if (!until([&] { return main->popup_chara_step; }, 2))
      throw std::runtime_error("no step popup");
    press(InputCode::INPUT_BUTTON_CLOSE);
    seconds(0.7);
    press(InputCode::INPUT_BUTTON_NOTE);
  }

  // Screen objects by their path under the play screen.
  bool on(const std::string& path) { return active("prefabPlayBase/" + path); }
  GameObject* object(const std::string& path) { return tw->find("prefabPlayBase/" + path); }
  int heartsFilled() {
    int n = 0;
    for (int i = 0; i < 7; ++i)
      n += on("anim/base/header/anim/base/heart_base/heart" + std::to_string(i) + "/heart_full");
    return n;
  }
  // Whether the click sound started since the last look.
  bool clicked() {
    bool any = false;
    for (int ch = 0; ch < SoundCode::SE_ROTATION; ++ch) {
      AudioSource* a = sound->channel(ch);
      if (a && a->clip() == "Audio/se0") any = true;
      if (a) a->setClip("");
    }
    return any;
  }

  DataCode* data = nullptr;
  PlayCode* play = nullptr;
  PlayAdProbe* ads = nullptr;
};

}  // namespace sorvane::test
