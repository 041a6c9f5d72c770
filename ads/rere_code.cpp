/*
 * Passes the game's requests for a cross-promotion ad to the AdManager component and shows or
 * hides it by moving its object. Loading uses a pointer found once in awake, while moving looks
 * the object up by name on each call.
 */
#include "ads/rere_code.h"

#include "ads/ad_manager.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

void RERECode::describe(ClassBuilder<RERECode>& c) {
  c.method("LoadRERE", &RERECode::LoadRERE);
  c.method("ShowRERE", &RERECode::ShowRERE);
  c.method("CloseRERE", &RERECode::CloseRERE);
  c.field("mAdManager", std::function<Value(const RERECode&)>([](const RERECode& r) {
            return Value(r.mAdManager ? r.mAdManager->gameObject().path() : std::string());
          }));
  // True only at exactly ON_SCREEN; a missing object or any other position reads as false.
  c.field("on_screen", std::function<Value(const RERECode&)>([](const RERECode& r) {
            const GameObject* o = r.world().findByName("AdManager");
            return Value(o && o->localPosition() == ON_SCREEN);
          }));
}

void RERECode::configure(const Value& s) {
  readInto(s, "mAdManager", ad_manager_path_);
}

// Uses the path read by configure, which must run first for a configured value to count. If
// nothing is found the pointer stays null, and LoadRERE then warns and returns.
void RERECode::awake() {
  Android_RERE_ID = world().setting("rere_android_id").asString();
  iOS_RERE_ID = world().setting("rere_ios_id").asString();
  if (GameObject* o = world().find(ad_manager_path_)) mAdManager = o->getComponent<AdManager>();
}

void RERECode::LoadRERE() {
  if (!mAdManager) {
    world().log().warning("RERECode: no AdManager at \"" + ad_manager_path_ + "\"");
    return;
  }
  // The id is set before the request is sent.
  mAdManager->setAdRegistrationId(Android_RERE_ID);
  mAdManager->SendAdRequest();
}

void RERECode::ShowRERE() {
  moveAdManager(ON_SCREEN);
}

void RERECode::CloseRERE() {
  moveAdManager(OFF_SCREEN);
}

void RERECode::moveAdManager(Vec3 position) {
  if (GameObject* o = world().findByName("AdManager")) o->setLocalPosition(position);
}

}  // namespace sorvane
