// The shipped game in a fresh headless world: the main scene loaded (the controller's creation
// step has run) and the game's own components at hand.
#pragma once

#include <string>

#include "data/data_code.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/store.h"
#include "game/input_code.h"
#include "game/main_process_code.h"
#include "sound/sound_code.h"
#include "support/test_world.h"

namespace sorvane::test {

struct Game {
  explicit Game(std::string data_dir = tempDir("game")) : tw(shippedAssets(), std::move(data_dir)) {
    load();
  }

  void load() {
    tw->loadScene("Scenes/Main");
    main = tw->findComponent<MainProcessCode>();
    input = tw->findComponent<InputCode>();
    sound = tw->findComponent<SoundCode>();
  }
  void restart() {  // the next launch on the same save data
    tw.restart();
    load();
  }
  // Boots into the loading scene and lets its input hold run out.
  void boot() {
    tw.frames(1);
    main->wait_timer = 0;
  }
  Animation* fade() const { return MainProcessCode::animationAt(main->objectFadeBase, "anim"); }
  bool active(const std::string& path) {
    GameObject* o = tw->find(path);
    return o && o->activeInHierarchy();
  }

  TestWorld tw;
  MainProcessCode* main = nullptr;
  InputCode* input = nullptr;
  SoundCode* sound = nullptr;
};

}  // namespace sorvane::test
