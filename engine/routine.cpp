/*
 * Moves control between nested routines and their scheduler. Awaiting a child starts it with its
 * parent's RoutineContext, and finishing one returns to the parent or, at the root, marks the
 * context finished. The waits write the wake condition and the suspended leaf into that shared
 * context.
 */
#include "engine/routine.h"

namespace sorvane {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  // Only a routine without a parent gets here; a child's error reaches its parent through
  // await_resume instead.
  if (p.ctx) {
    p.ctx->finished = true;
    p.ctx->error = p.error;
  }
  return coro::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) {
  auto& p = h_.promise();
  p.continuation = parent;
  p.ctx = parent.promise().ctx;
  return h_;
}

void Routine::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineContext& c = *h.promise().ctx;
  c.wait = RoutineContext::Wait::Frame;
  c.frame = *c.now_frame;
  c.leaf = h;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineContext& c = *h.promise().ctx;
  c.wait = RoutineContext::Wait::Seconds;
  c.until = *c.now_time + seconds;
  c.leaf = h;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  RoutineContext& c = *h.promise().ctx;
  c.wait = RoutineContext::Wait::RealSeconds;
  c.until = *c.now_real + seconds;
  c.leaf = h;
}

}  // namespace sorvane
