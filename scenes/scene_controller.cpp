/*
 * Holds what the screen controllers share: the cached game controller, the template and the screen
 * instance built from it. A derived init calls enterScene first, since objectBase is null until
 * the template is built.
 */
#include "scenes/scene_controller.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane {

// prefab_ reads field_, so field_ must stay declared before it; "prefabIntroBase" gives
// "Prefabs/prefabIntroBase".
SceneController::SceneController(int state, std::string field)
    : state_(state), field_(std::move(field)), prefab_("Prefabs/" + field_) {}

void SceneController::configure(const Value& s) {
  if (const Value* v = s.find(field_); v && v->isString()) prefab_ = v->asString();
}

void SceneController::start() {
  main();
}

MainProcessCode* SceneController::main() {
  // A failed lookup is not remembered; the next call searches again.
  if (!mainProcessCode) {
    if (GameObject* o = world().find("System/MainProcessCode"))
      mainProcessCode = o->getComponent<MainProcessCode>();
  }
  return mainProcessCode;
}

void SceneController::enterScene() {
  MainProcessCode* m = main();
  if (!m) {
    world().log().warning(typeName() + ": no game controller on \"System/MainProcessCode\"");
    return;
  }
  m->destroyAll();
  m->main_state = state_;
  // Sub-states are numbered per screen, so a leftover 3 would start this one mid-way.
  m->sub_state = 0;
  m->wait_timer = 0;
  object_ = world().instantiate(prefab_);
}

void SceneController::destroy() {
  if (!object_) return;
  world().destroy(object_);
  object_ = nullptr;
}

std::string SceneController::objectBasePath() const {
  return object_ ? object_->path() : "";
}

}  // namespace sorvane
