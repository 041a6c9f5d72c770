/*
 * Keeps delayed calls and running routines against one set of clocks, which setClock must update
 * before either is run. Due calls leave the queue one at a time and go to the caller's callback;
 * routines are resumed at their innermost coroutine when their wait is over. A routine that ends
 * or is stopped is only marked dead, and sweep destroys it once resuming_ is back to zero, so that
 * stopping a routine from inside itself does not destroy a running frame.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/log.h"

namespace sorvane {

Scheduler::~Scheduler() {
  // Coroutine frames may hold objects that reach other frames; destroy them newest first.
  while (!routines_.empty()) routines_.pop_back();
}

void Scheduler::invoke(Component* target, std::string_view method, double delay) {
  // A negative delay counts as zero, and next_seq_ records the order of adding, which settles ties
  // in runDueCalls.
  calls_.push_back({target, std::string(method), time_ + std::max(0.0, delay), next_seq_++});
}

void Scheduler::cancel(Component* target, std::string_view method) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == target && c.method == method; });
}

void Scheduler::cancelAll(Component* target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == target; });
}

bool Scheduler::isPending(const Component* target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.target == target && c.method == method; });
}

void Scheduler::runDueCalls(const std::function<void(Component&, const std::string&)>& call) {
  const uint64_t horizon = next_seq_;  // calls made from here on wait for the next frame
  for (;;) {
    // The search restarts after each call, since a call may add or cancel others. At time 1, calls
    // due at 1.0 (seq 3), 1.0 (seq 5) and 0.5 (seq 7) run as 7, 3, 5.
    auto best = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (it->seq >= horizon || it->due > time_ + 1e-9) continue;
      if (best == calls_.end() || it->due < best->due ||
          (it->due == best->due && it->seq < best->seq))
        best = it;
    }
    if (best == calls_.end()) return;
    // Taken out before it runs, because the callback may change calls_ and make best invalid.
    Call c = std::move(*best);
    calls_.erase(best);
    call(*c.target, c.method);
  }
}

RoutineId Scheduler::start(Component* owner, Routine routine) {
  if (!routine.valid() || routine.done()) return 0;
  auto e = std::make_unique<Entry>();
  e->id = next_id_++;
  e->owner = owner;
  e->ctx = std::make_unique<RoutineContext>();
  e->ctx->now_frame = &frame_;
  e->ctx->now_time = &time_;
  e->ctx->now_real = &real_;
  e->root = std::move(routine);
  e->root.handle().promise().ctx = e->ctx.get();
  e->ctx->leaf = e->root.handle();
  Entry& ref = *e;
  // Copied now, because step may destroy the entry.
  const RoutineId id = ref.id;
  routines_.push_back(std::move(e));
  step(ref);  // may finish and be swept at once
  return id;
}

void Scheduler::step(Entry& e) {
  e.ctx->wait = RoutineContext::Wait::None;
  ++resuming_;
  e.ctx->leaf.resume();
  --resuming_;
  if (e.ctx->finished) {
    e.dead = true;
    if (e.ctx->error) {
      try {
        std::rethrow_exception(e.ctx->error);
      } catch (const std::exception& ex) {
        log_.error(std::string("routine failed: ") + ex.what());
      } catch (...) {
        log_.error("routine failed");
      }
    }
  }
  if (resuming_ == 0) sweep();
}

bool Scheduler::ready(const RoutineContext& c) const {
  switch (c.wait) {
    case RoutineContext::Wait::None:
      return true;
    case RoutineContext::Wait::Frame:
      // Strictly later: a wait begun in frame 10 ends in frame 11 at the earliest.
      return frame_ > c.frame;
    case RoutineContext::Wait::Seconds:
      return time_ + 1e-9 >= c.until;
    case RoutineContext::Wait::RealSeconds:
      return real_ + 1e-9 >= c.until;
    case RoutineContext::Wait::Until:
      return c.predicate && c.predicate();
  }
  return false;
}

void Scheduler::resumeRoutines() {
  ++resuming_;
  const size_t n = routines_.size();  // routines started while resuming begin next frame
  // Indexed, since a resumed routine may start others and make routines_ grow; nothing is erased
  // meanwhile because resuming_ is above zero.
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Entry& e = *routines_[i];
    if (e.dead || !ready(*e.ctx)) continue;
    step(e);
  }
  --resuming_;
  sweep();
}

void Scheduler::stop(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) e->dead = true;
  if (resuming_ == 0) sweep();
}

void Scheduler::stopAll(Component* owner) {
  for (auto& e : routines_)
    if (e->owner == owner) e->dead = true;
  if (resuming_ == 0) sweep();
}

void Scheduler::sweep() {
  // Destroying a frame can run destructors that stop other routines; loop until stable.
  for (;;) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [](auto& e) { return e->dead; });
    if (it == routines_.end()) return;
    // Out of the list before its frame is destroyed, so destructors that call stop or start find
    // routines_ consistent.
    std::unique_ptr<Entry> dead = std::move(*it);
    routines_.erase(it);
    dead.reset();
  }
}

size_t Scheduler::routineCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->dead; });
}

}  // namespace sorvane
