/*
 * Keeps the world's one SDK object across scene changes and gives it its two instances on awake.
 * Their views hang under this object.
 */
#include "sdk/ad_rectangle_sdk.h"

#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

void RectangleAdSdk::describe(ClassBuilder<RectangleAdSdk>& c) {
  using F = std::function<Value(const RectangleAdSdk&)>;
  c.field("views", F([](const RectangleAdSdk& s) {
            Value out = Value::array();
            for (int i = 0; i < INSTANCES; ++i) out.push(Value(s.instance(i).visibleState()));
            return out;
          }));
}

RectangleAdSdk& RectangleAdSdk::of(World& world) {
  // An SDK whose object is already marked destroyed is passed over and a new one made.
  if (auto* s = world.findComponent<RectangleAdSdk>(); s && !s->gameObject().destroyed()) return *s;
  GameObject* o = world.createObject("RectangleAdSdk");
  o->setDontDestroy(true);
  return *static_cast<RectangleAdSdk*>(world.addComponent(*o, "RectangleAdSdk", Value::object()));
}

void RectangleAdSdk::awake() {
  for (auto& i : instances_) i = std::make_unique<RectangleAdInstance>(*this);
}

void RectangleAdSdk::onDestroy() {
  // The views are children of this object and go with it, so the instances drop their pointers.
  for (auto& i : instances_) i->forgetView();
}

}  // namespace sorvane
