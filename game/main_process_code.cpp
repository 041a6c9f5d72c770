#include "game/main_process_code.h"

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
#include "play/play_code.h"
#include "scenes/intro_code.h"
#include "scenes/miss_code.h"
#include "scenes/opening_code.h"
#include "scenes/resource_code.h"
#include "scenes/stage_code.h"
#include "scenes/start_code.h"
#include "scenes/success_code.h"
#include "sound/sound_code.h"

namespace sorvane {

const std::array<MainProcessCode::PopupSlot, 18> MainProcessCode::POPUPS = {{
    {"prefabFadeBase", &MainProcessCode::prefabFadeBase, &MainProcessCode::objectFadeBase,
     "objectFadeBase", false},
    {"prefabPopupNetworkErrorBase", &MainProcessCode::prefabPopupNetworkErrorBase,
     &MainProcessCode::objectPopupNetworkErrorBase, "objectPopupNetworkErrorBase", true},
    {"prefabPopupReviewBase", &MainProcessCode::prefabPopupReviewBase,
     &MainProcessCode::objectPopupReviewBase, "objectPopupReviewBase", true},
    {"prefabPopupQABase", &MainProcessCode::prefabPopupQABase, &MainProcessCode::objectPopupQABase,
     "objectPopupQABase", true},
    {"prefabPopupTrapCenterBase", &MainProcessCode::prefabPopupTrapCenterBase,
     &MainProcessCode::objectPopupTrapCenterBase, "objectPopupTrapCenterBase", true},
    {"prefabPopupNormalRectangleBase", &MainProcessCode::prefabPopupNormalRectangleBase,
     &MainProcessCode::objectPopupNormalRectangleBase, "objectPopupNormalRectangleBase", true},
    {"prefabPopupConfigBase", &MainProcessCode::prefabPopupConfigBase,
     &MainProcessCode::objectPopupConfigBase, "objectPopupConfigBase", false},
    {"prefabPopupCharaSelectBase", &MainProcessCode::prefabPopupCharaSelectBase,
     &MainProcessCode::objectPopupCharaSelectBase, "objectPopupCharaSelectBase", false},
    {"prefabPopupCharaInfoBase", &MainProcessCode::prefabPopupCharaInfoBase,
     &MainProcessCode::objectPopupCharaInfoBase, "objectPopupCharaInfoBase", false},
    {"prefabPopupCharaStepBase", &MainProcessCode::prefabPopupCharaStepBase,
     &MainProcessCode::objectPopupCharaStepBase, "objectPopupCharaStepBase", false},
    {"prefabPopupContinueBase", &MainProcessCode::prefabPopupContinueBase,
     &MainProcessCode::objectPopupContinueBase, "objectPopupContinueBase", false},
    {"prefabPopupCharaOpenBase", &MainProcessCode::prefabPopupCharaOpenBase,
     &MainProcessCode::objectPopupCharaOpenBase, "objectPopupCharaOpenBase", false},
    {"prefabPopupHintCheckBase", &MainProcessCode::prefabPopupHintCheckBase,
     &MainProcessCode::objectPopupHintCheckBase, "objectPopupHintCheckBase", false},
    {"prefabPopupHintCheck2Base", &MainProcessCode::prefabPopupHintCheck2Base,
     &MainProcessCode::objectPopupHintCheck2Base, "objectPopupHintCheck2Base", false},
    {"prefabPopupHintBase", &MainProcessCode::prefabPopupHintBase,
     &MainProcessCode::objectPopupHintBase, "objectPopupHintBase", false},
    {"prefabPopupTutoEndBase", &MainProcessCode::prefabPopupTutoEndBase,
     &MainProcessCode::objectPopupTutoEndBase, "objectPopupTutoEndBase", false},
    {"prefabLifeInBase", &MainProcessCode::prefabLifeInBase, &MainProcessCode::objectLifeInBase,
     "objectLifeInBase", true},
    {"prefabLifeOutBase", &MainProcessCode::prefabLifeOutBase, &MainProcessCode::objectLifeOutBase,
     "objectLifeOutBase", true},
}};

namespace {

template <class T>
T* componentAt(World& world, std::string_view path) {
  GameObject* o = world.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) world.log().warning("MainProcessCode: nothing to drive at \"" + std::string(path) + "\"");
  return c;
}

std::string textOf(const DataCode::Cell& cell) {
  return cell.value_or(std::string());
}

}  // namespace

void MainProcessCode::configure(const Value& s) {
  for (const PopupSlot& p : POPUPS)
    if (const Value* v = s.find(p.name); v && v->isString()) this->*p.prefab = v->asString();
}

// Creation: before any first frame, with the whole scene built.
void MainProcessCode::awake() {
  Time& t = world().time();
  t.timeScale = 1.0f;
  t.targetFrameRate = 60;
  t.vSyncCount = 0;

  resourceCode = componentAt<ResourceCode>(world(), "System/ResourceCode");
  openingCode = componentAt<OpeningCode>(world(), "System/OpeningCode");
  introCode = componentAt<IntroCode>(world(), "System/IntroCode");
  stageCode = componentAt<StageCode>(world(), "System/StageCode");
  startCode = componentAt<StartCode>(world(), "System/StartCode");
  playCode = componentAt<PlayCode>(world(), "System/PlayCode");
  successCode = componentAt<SuccessCode>(world(), "System/SuccessCode");
  missCode = componentAt<MissCode>(world(), "System/MissCode");

  for (const char* side :
       {"System/side/left", "System/side/right", "System/side/top", "System/side/under"})
    if (Sprite* s = componentAt<Sprite>(world(), side)) s->visible = true;

  inputCode = world().findComponent<InputCode>();
  soundCode = world().findComponent<SoundCode>();
  dataCode = world().findComponent<DataCode>();

  loadData();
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

  for (const PopupSlot& p : POPUPS) {
    GameObject*& object = this->*p.object;
    if (object) continue;
    const std::string& prefab = this->*p.prefab;
    if (prefab.empty()) {
      world().log().warning(std::string("MainProcessCode: no template set for ") + p.name);
      continue;
    }
    object = world().instantiate(prefab);
    if (p.deactivate) object->setActive(false);
  }
}

void MainProcessCode::onPause(bool paused) {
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
  if (Animation::State* st = anim->state(clip)) {
    st->speed = 1;
    st->time = time;
  }
  anim->play(clip);
}

void MainProcessCode::stopAnimation(Animation* anim, std::string_view clip) {
  if (!anim) return;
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
  return std::hypot(ax - bx, ay - by) < ar + br;  // touching circles do not hit
}

void MainProcessCode::openUrlPP() {
  world().openURL(dataCode ? textOf(dataCode->SYSTEM_PP_URL) : std::string());
}

void MainProcessCode::openUrlReview() {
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
