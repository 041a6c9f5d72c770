/*
 * Init activates an initialised SDK directly, or else initialises it with a handler that
 * activates, so each call gives one activation. awake must come first: it creates the SDK that
 * Init dereferences.
 */
#include "services/facebook_code.h"

#include "engine/world.h"

namespace sorvane {

void FacebookCode::describe(ClassBuilder<FacebookCode>& c) {
  c.method("Init", &FacebookCode::Init);
  // Until awake has run there is no SDK, and the two fields read false and 0.
  c.field("sdk_initialized", std::function<Value(const FacebookCode&)>([](const FacebookCode& f) {
            return Value(f.sdk_ && f.sdk().isInitialized());
          }));
  c.field("activations", std::function<Value(const FacebookCode&)>([](const FacebookCode& f) {
            return Value(f.sdk_ ? f.sdk().activations() : 0);
          }));
}

void FacebookCode::awake() {
  sdk_.emplace(world().analytics());
}

void FacebookCode::start() {
  Init();
}

void FacebookCode::onPause(bool paused) {
  if (!paused) Init();
}

void FacebookCode::Init() {
  if (sdk_->isInitialized()) {
    sdk_->activateApp();
    return;
  }
  if (!initCallback) initCallback = [this] { sdk_->activateApp(); };
  sdk_->init(initCallback);
}

}  // namespace sorvane
