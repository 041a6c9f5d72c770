/*
 * Sets the controller up in two steps and supplies the helpers its other methods lean on. At
 * creation it collects the scene controllers and component pointers, loads the save data, counts
 * the launch and asks for the templates ahead of use; the first frame then instantiates the popup
 * objects from them. Configured template names must be in place before creation, since both steps
 * read them. The animation, link and sound helpers accept missing targets, so a scene lacking a
 * part keeps running, with a warning logged for some of the gaps.
 */
#include "game/main_process_code.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/data_code.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/input_code.h"
#include "game/scene_controller.h"
#include "sound/sound_code.h"

namespace sorvane {

namespace {

// A missing object and a missing component end the same way: one warning with the path and a
// nullptr, so callers test the result before using it.
template <class T>
T* componentAt(World& world, std::string_view path) {
  GameObject* o = world.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) world.log().warning("MainProcessCode: nothing to drive at \"" + std::string(path) + "\"");
  return c;
}

// An unset cell reads as an empty string.
std::string textOf(const DataCode::Cell& cell) {
  return cell.value_or(std::string());
}

// The rows of POPUPS in the order their objects are built on the first frame.
std::array<const MainProcessCode::PopupSlot*, MainProcessCode::POPUPS.size()> inCreationOrder() {
  // Starts with null entries, and start() dereferences each one, so the `created` numbers must
  // cover 1 to the table size with no gap or repeat: two rows sharing 3 would leave another entry
  // null.
  std::array<const MainProcessCode::PopupSlot*, MainProcessCode::POPUPS.size()> rows{};
  for (const MainProcessCode::PopupSlot& p : MainProcessCode::POPUPS)
    rows[static_cast<size_t>(p.created - 1)] = &p;
  return rows;
}

}  // namespace

void MainProcessCode::configure(const Value& s) {
  // A setting that is absent or not a string leaves the field as it was; a field still empty is
  // reported by start().
  for (const PopupSlot& p : POPUPS)
    if (const Value* v = s.find(p.name); v && v->isString()) this->*p.prefab = v->asString();
}

// Creation: before any first frame, with the whole scene built.
void MainProcessCode::awake() {
  Time& t = world().time();
  t.timeScale = 1.0f;
  t.targetFrameRate = 60;
  t.vSyncCount = 0;

  // Must precede the use of resourceCode further down, which this call fills.
  findScenes();

  for (const char* side :
       {"System/side/left", "System/side/right", "System/side/top", "System/side/under"})
    if (Sprite* s = componentAt<Sprite>(world(), side)) s->visible = true;

  inputCode = world().findComponent<InputCode>();
  soundCode = world().findComponent<SoundCode>();
  dataCode = world().findComponent<DataCode>();

  loadData();
  // The load comes first so the stored count is the one raised, and the save follows at once so
  // this launch is kept even if nothing else saves later.
  data_launch_count = countUp(data_launch_count);
  saveData();
  // The first screen is known from the start: its pictures can be read while the first frame runs.
  if (resourceCode) world().expectTemplate(resourceCode->prefab());
  // Every popup is built on the first frame: their files are read and parsed meanwhile.
  std::vector<std::string> popups;
  for (const PopupSlot& p : POPUPS)
    if (!(this->*p.prefab).empty()) popups.push_back(this->*p.prefab);
  world().resources().prefetchTemplates(popups);
}

// First frame: the ad bridges prepare their views, then every popup object is built once.
void MainProcessCode::start() {
  world().sendMessage("RERECode", "CloseRERE");
  world().sendMessage("AdMobBannerCode", "init");
  world().sendMessage("AdMobRectangleBannerCode", "init", 0);
  world().sendMessage("AdMobRectangleBannerCode", "init", 1);
  setupADGRectangle();

  if (GameObject* play = world().findByName("prefabPlayBase")) play->setActive(false);

  for (const PopupSlot* row : inCreationOrder()) {
    const PopupSlot& p = *row;
    GameObject*& object = this->*p.object;
    // An object already present is kept, so no popup is built twice.
    if (object) continue;
    const std::string& prefab = this->*p.prefab;
    if (prefab.empty()) {
      world().log().warning(std::string("MainProcessCode: no template set for ") + p.name);
      continue;
    }
    object = world().instantiate(prefab);
    if (p.kind == PopupKind::Switched) object->setActive(false);
  }
}

const std::array<MainProcessCode::SceneSlot, 8> MainProcessCode::SCENES = {{
    {STATE_RESOURCE, &MainProcessCode::resourceCode, "resourceCode"},
    {STATE_OPENING, &MainProcessCode::openingCode, "openingCode"},
    {STATE_INTRO, &MainProcessCode::introCode, "introCode"},
    {STATE_STAGE, &MainProcessCode::stageCode, "stageCode"},
    {STATE_START, &MainProcessCode::startCode, "startCode"},
    {STATE_PLAY, &MainProcessCode::playCode, "playCode"},
    {STATE_SUCCESS, &MainProcessCode::successCode, "successCode"},
    {STATE_MISS, &MainProcessCode::missCode, "missCode"},
}};

// Each scene controller owns its state; the first one found for a state keeps it.
void MainProcessCode::findScenes() {
  // controllerFor() searches this same list while it is being filled, which is how the duplicate
  // test below works; entries left from before would make each controller look like a second one.
  scenes_.clear();
  for (SceneController* c : world().findComponents<SceneController>()) {
    if (controllerFor(c->ownState())) {
      world().log().warning("MainProcessCode: a second controller for state " +
                            std::to_string(c->ownState()) + " on \"" + c->gameObject().path() +
                            "\"; ignored");
      continue;
    }
    scenes_.push_back(c);
  }
  // destroyAll() walks the list in this order. States are unique by now, so no ties arise:
  // controllers found as 5000, 1000, 3000 end up as 1000, 3000, 5000.
  std::sort(scenes_.begin(), scenes_.end(), [](const SceneController* a, const SceneController* b) {
    return a->ownState() < b->ownState();
  });
  // A controller whose state is not in SCENES gets no named pointer but stays reachable through
  // controllerFor().
  for (const SceneSlot& slot : SCENES) {
    this->*slot.controller = controllerFor(slot.state);
    if (!(this->*slot.controller))
      world().log().warning(std::string("MainProcessCode: no scene controller for ") + slot.name);
  }
}

void MainProcessCode::onPause(bool paused) {
  // The key is 0 until dispatchScene() sets it in STATE_NULL, so pauses before that log nothing.
  if (suspend_resume_key != SUSPEND_RESUME_KEY) return;
  world().log().info(paused ? "=== APPLICATION SUSPEND ===" : "=== APPLICATION RESUME ===");
}

void MainProcessCode::onQuit() {
  finishADGRectangle();
}

// --- Animation helpers: clips start at speed 1 from their beginning ---

Animation* MainProcessCode::animationAt(GameObject* root, std::string_view path) {
  GameObject* o = root ? root->find(path) : nullptr;
  return o ? o->getComponent<Animation>() : nullptr;
}

void MainProcessCode::setAnimation(Animation* anim, std::string_view clip) {
  setAnimationWithSetTime(anim, clip, 0);
}

void MainProcessCode::setAnimationWithSetTime(Animation* anim, std::string_view clip, float time) {
  if (!anim) return;
  // A clip without a state skips the rewind, yet play() is still called with its name.
  if (Animation::State* st = anim->state(clip)) {
    st->speed = 1;
    st->time = time;
  }
  anim->play(clip);
}

void MainProcessCode::stopAnimation(Animation* anim, std::string_view clip) {
  if (!anim) return;
  // Rewinds the named clip before stopping, but stop() takes no clip name and so addresses the
  // whole component.
  if (Animation::State* st = anim->state(clip)) {
    st->speed = 1;
    st->time = 0;
  }
  anim->stop();
}

bool MainProcessCode::checkIsPlayAnimation(Animation* anim, std::string_view clip) const {
  return anim && anim->isPlaying(clip);
}

void MainProcessCode::enabledAnimation(Animation* anim, std::string_view clip, bool flag) {
  if (!anim) return;
  if (Animation::State* st = anim->state(clip)) st->enabled = flag;
}

// --- Small services for the scenes ---

bool MainProcessCode::hitCheck(float ax, float ay, float ar, float bx, float by, float br) const {
  // Centres (0,0) and (3,4) lie 5 apart: radii 2 and 3 give 5 < 5, no hit, while 2 and 3.5 give 5
  // < 5.5, a hit.
  return std::hypot(ax - bx, ay - by) < ar + br;  // touching circles do not hit
}

void MainProcessCode::openUrlPP() {
  world().openURL(dataCode ? textOf(dataCode->SYSTEM_PP_URL) : std::string());
}

void MainProcessCode::openUrlReview() {
  // Records that the review page was requested, not that a review was written; it is saved before
  // the link opens, as the player may leave the game there and not return.
  data_is_review = 1;
  saveData();
  world().openURL(dataCode ? textOf(dataCode->SYSTEM_ANDROID_REVIEW_URL) : std::string());
}

void MainProcessCode::openShare(const std::string& str) {
  world().platform().share(str, "");
}

bool MainProcessCode::checkNetwork() {
  world().log().info("########## check network... ##########");
  return world().platform().isInternetReachable();
}

void MainProcessCode::playClickSound() {
  if (soundCode) soundCode->playSE(0, true);
}

}  // namespace sorvane
