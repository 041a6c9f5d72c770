/*
 * Reads the key in awake, then sends both start and resume through connect, which looks up the
 * key's instance and connects it.
 */
#include "services/tenjin_code.h"

#include "engine/log.h"
#include "engine/world.h"

namespace sorvane {

void TenjinCode::describe(ClassBuilder<TenjinCode>& c) {
  c.field("connections", std::function<Value(const TenjinCode&)>(
                             [](const TenjinCode& t) { return Value(t.connections()); }));
}

void TenjinCode::awake() {
  sdk_.emplace(world().analytics(), world().log());
  apiKey = world().setting("attribution_api_key").asString();
}

void TenjinCode::start() {
  connect("start");
}

void TenjinCode::onPause(bool paused) {
  if (!paused) connect("resume");
}

void TenjinCode::connect(std::string_view hook) {
  // The SDK owns the instance, so this pointer is good only while sdk_ holds the same object.
  instance_ = &sdk_->getInstance(apiKey);
  instance_->connect();
  // Logged after refused attempts too; connections() counts the accepted ones.
  world().log().info("###:Tenjin connect on " + std::string(hook));
}

}  // namespace sorvane
