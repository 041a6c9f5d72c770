/*
 * Creates the analytics SDK in awake and initialises it in start, which dereferences it and so
 * needs awake to have run.
 */
#include "services/ga_code.h"

#include "engine/log.h"
#include "engine/world.h"

namespace sorvane {

void GACode::describe(ClassBuilder<GACode>& c) {
  c.field("sdk_initialized", std::function<Value(const GACode&)>([](const GACode& g) {
            // Reads false before awake.
            return Value(g.sdk_ && g.sdk().isInitialized());
          }));
}

void GACode::awake() {
  sdk_.emplace(world().analytics());
}

void GACode::start() {
  world().log().info("###:GA init...");
  sdk_->initWithDefaults();
}

}  // namespace sorvane
