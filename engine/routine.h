// Routines: C++20 coroutines that wait across frames (next frame, scaled seconds, real seconds,
// a condition, another routine). The world's scheduler resumes them once per frame.
//
// g++ 12 miscompiles temporary awaiters with non-trivial members inside co_await, so bind a child
// routine to a named variable before awaiting it: `auto r = load(); co_await r;`.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/coro.h"

namespace sorvane {

using RoutineId = uint64_t;

// What a suspended routine waits for; shared by a routine and the children it awaits.
struct RoutineContext {
  enum class Wait { None, Frame, Seconds, RealSeconds, Until };
  Wait wait = Wait::None;
  uint64_t frame = 0;               // Frame: resume on a later frame than this
  double until = 0;                 // Seconds / RealSeconds: resume when that clock reaches it
  std::function<bool()> predicate;  // Until
  coro::coroutine_handle<> leaf;    // the innermost suspended coroutine
  bool finished = false;
  std::exception_ptr error;
  // The clocks as of the current frame, kept by the scheduler.
  const uint64_t* now_frame = nullptr;
  const double* now_time = nullptr;
  const double* now_real = nullptr;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    coro::coroutine_handle<> continuation;
    RoutineContext* ctx = nullptr;
    std::exception_ptr error;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const { return done(); }
  coro::coroutine_handle<> await_suspend(Handle parent);
  void await_resume();

 private:
  Handle h_;
};

// co_await NextFrame{};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitSeconds{1.5};  on the scaled game clock
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{60};  on the unscaled clock
struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitUntil{[this] { return request->isDone(); }};  checked once per frame
template <class F>
struct WaitUntil {
  F predicate;
  bool await_ready() { return predicate(); }
  void await_suspend(Routine::Handle h) {
    RoutineContext& c = *h.promise().ctx;
    c.wait = RoutineContext::Wait::Until;
    c.predicate = predicate;
    c.leaf = h;
  }
  void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

}  // namespace sorvane
