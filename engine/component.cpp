/*
 * Forwards a component's delayed calls and routines to the world's scheduler, passing the
 * component itself as their owner. The object and class info pointers start null and are used
 * unchecked, so both must be set before these methods are called.
 */
#include "engine/component.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scheduler.h"
#include "engine/world.h"

namespace sorvane {

void Component::configure(const Value&) {}

World& Component::world() const {
  return object_->world();
}

const std::string& Component::typeName() const {
  return info_->name;
}

bool Component::isActiveAndEnabled() const {
  return enabled && object_->activeInHierarchy();
}

void Component::invoke(std::string_view method, double delay_seconds) {
  // An unregistered name is logged and dropped here, so it never reaches the scheduler.
  if (!info_->method(method)) {
    world().log().warning(typeName() + ": invoke of unknown method \"" + std::string(method) +
                          "\"");
    return;
  }
  if (object_->destroyed()) return;
  world().scheduler().invoke(this, method, delay_seconds);
}

void Component::cancelInvoke(std::string_view method) {
  world().scheduler().cancel(this, method);
}

void Component::cancelInvoke() {
  world().scheduler().cancelAll(this);
}

bool Component::isInvoking(std::string_view method) const {
  return world().scheduler().isPending(this, method);
}

RoutineId Component::startRoutine(Routine routine) {
  // Returns 0 when the object is already destroyed; the routine is then discarded without being
  // scheduled.
  if (object_->destroyed()) return 0;
  return world().scheduler().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
  world().scheduler().stop(id);
}

void Component::stopAllRoutines() {
  world().scheduler().stopAll(this);
}

}  // namespace sorvane
