/*
 * Gives the screen controllers their common base: finding the game controller, replacing one
 * screen with another and reaching objects inside the screen by path. main() keeps the game
 * controller once found, and data(), sound() and the shared steps go through it, doing nothing or
 * returning an empty result when it is missing. enterScene() has to run before the path helpers
 * have any effect, because they work on the instance it builds and destroy() clears.
 */
#include "game/scene_controller.h"

#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "sound/sound_code.h"

namespace sorvane {

// The parameter is moved from before prefab_ is built, so prefab_ has to read field_. This relies
// on field_ being declared before prefab_ in the class.
SceneController::SceneController(int state, std::string field)
    : state_(state), field_(std::move(field)), prefab_("Prefabs/" + field_) {}

void SceneController::configure(const Value& s) {
  if (const Value* v = s.find(field_); v && v->isString()) prefab_ = v->asString();
}

void SceneController::awake() {
  main();
}

void SceneController::start() {
  main();
}

MainProcessCode* SceneController::main() {
  // Only a successful lookup is kept; after a failed one the next call searches again.
  if (!mainProcessCode) {
    if (GameObject* o = world().find("System/MainProcessCode"))
      mainProcessCode = o->getComponent<MainProcessCode>();
  }
  return mainProcessCode;
}

DataCode* SceneController::data() {
  MainProcessCode* m = main();
  return m ? m->dataCode : nullptr;
}

SoundCode* SceneController::sound() {
  MainProcessCode* m = main();
  return m ? m->soundCode : nullptr;
}

void SceneController::enterScene() {
  MainProcessCode* m = main();
  if (!m) {
    world().log().warning(typeName() + ": no game controller on \"System/MainProcessCode\"");
    return;
  }
  // This comes before the new instance is assigned to object_, so the clean-up cannot take down
  // the screen being entered.
  m->destroyAll();
  m->main_state = state_;
  m->sub_state = 0;
  m->wait_timer = 0;
  object_ = world().instantiate(prefab_);
}

void SceneController::destroy() {
  if (!object_) return;
  world().destroy(object_);
  object_ = nullptr;
}

GameObject* SceneController::objectAt(std::string_view path) const {
  return object_ ? object_->find(path) : nullptr;
}

std::string SceneController::portraitAt(std::string_view folder, int k) {
  return std::string(folder) + "/portrait/s" + std::to_string(k);
}

std::vector<std::string> SceneController::chosenPortrait(std::string_view folder) {
  MainProcessCode* m = main();
  if (!m) return {};
  return {portraitAt(folder, m->current_stage)};
}

void SceneController::setActiveAt(std::string_view path, bool on) {
  if (GameObject* o = objectAt(path)) o->setActive(on);
}

void SceneController::setTextAt(std::string_view path, const std::string& text) {
  GameObject* o = objectAt(path);
  if (!o) return;
  if (auto* t = o->getComponent<TextMesh>()) t->text = text;
  if (auto* t = o->getComponent<UIText>()) t->text = text;
}

void SceneController::setImageAt(std::string_view path, const std::string& image) {
  GameObject* o = objectAt(path);
  if (auto* sprite = o ? o->getComponent<Sprite>() : nullptr) sprite->image = image;
}

void SceneController::playClip(std::string_view path, std::string_view clip) {
  if (MainProcessCode* m = main())
    m->setAnimation(MainProcessCode::animationAt(object_, path), clip);
}

void SceneController::clickSound() {
  if (MainProcessCode* m = main()) m->playClickSound();
}

void SceneController::playMenuMusic() {
  SoundCode* s = sound();
  // Without the check, music 0 would start over on each call while it is already playing.
  if (s && s->checkBGM() != 0) s->playBGM(0, true);
}

bool SceneController::startRewardVideo() {
  MainProcessCode* m = main();
  if (!m) return false;
  // The bridge answers inside the send by setting max_reward_check.
  world().sendMessage("MaxCode", "reward_check");
  if (!m->max_reward_check) return false;
  m->checkAndShowReward();
  return true;
}

bool SceneController::takeRewardDismissed() {
  MainProcessCode* m = main();
  if (!m || !m->max_reward_dismissed) return false;
  m->max_reward_dismissed = false;
  return true;
}

std::string SceneController::objectBasePath() const {
  return object_ ? object_->path() : "";
}

std::string SceneController::mainProcessCodePath() const {
  // Being const, this uses the kept pointer without a lookup, so the path is empty until main()
  // has found the controller.
  return mainProcessCode ? mainProcessCode->gameObject().path() : "";
}

}  // namespace sorvane
