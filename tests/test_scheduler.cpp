// Delayed calls by name and routines: timing on the scaled clock, cancelling, nesting, and
// routines ending cleanly with their component.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scheduler.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

// Checks when delayed calls and coroutine routines run, using a component that records each call
// with its frame number. Calls are queued by method name and run as frames advance the scaled
// clock, while routines run up to a wait and are resumed by later frames. The tests read the order
// and timing from the recorded strings, and the freeing of coroutine frames from a counter of live
// objects. The expected numbers rest on 60 frames per second of game time at scale 1.
class Timer : public Component {
 public:
  // Delayed calls find their target by these names, so a method left out here is unknown to
  // invoke.
  static void describe(ClassBuilder<Timer>& c) {
    c.method("invokeA", &Timer::invokeA).method("invokeB", &Timer::invokeB);
    c.method("invokeZero", &Timer::invokeZero);
  }
  void invokeA() { calls.push_back("A@" + std::to_string(world().time().frameCount)); }
  void invokeB() { calls.push_back("B@" + std::to_string(world().time().frameCount)); }
  void invokeZero() {
    calls.push_back("zero-start");
    invoke("invokeA", 0);  // must not run inside this call
    calls.push_back("zero-end");
  }
  std::vector<std::string> calls;
};

struct SchedulerTest : ::testing::Test {
  SchedulerTest() {
    // The type is registered first because addComponent looks it up by name.
    tw.registry.add<Timer>("Timer");
    timer = static_cast<Timer*>(tw->addComponent(*tw->createObject("t"), "Timer", Value::object()));
  }
  test::TestWorld tw;
  Timer* timer;
};

TEST_F(SchedulerTest, DelayedCallRunsOnTheScaledClock) {
  timer->invoke("invokeA", 0.5);  // 30 frames at scale 1
  tw.frames(29);
  EXPECT_TRUE(timer->calls.empty());
  EXPECT_TRUE(timer->isInvoking("invokeA"));
  tw.frames(1);
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"A@30"}));
  EXPECT_FALSE(timer->isInvoking("invokeA"));

  timer->calls.clear();
  tw->time().timeScale = 4;
  timer->invoke("invokeB", 0.5);  // 0.5 s of game time is 7.5 frames at scale 4
  tw.frames(8);
  // Each frame now advances 4/60 s, so the call falls due during the 8th frame: 30 + 8 = 38.
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"B@38"}));
}

TEST_F(SchedulerTest, ZeroDelayRunsAfterTheCurrentCallNotInsideIt) {
  tw->call(*timer, "invokeZero");
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"zero-start", "zero-end"}));
  tw.frames(1);
  EXPECT_EQ(timer->calls.back(), "A@1");
  // from inside a delayed call, a zero delay waits for the next frame's calls
  timer->calls.clear();
  timer->invoke("invokeZero", 0);
  tw.frames(1);
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"zero-start", "zero-end"}));
  tw.frames(1);
  // Frame 2 ran invokeZero, so the call it queued runs on frame 3.
  EXPECT_EQ(timer->calls.back(), "A@3");
}

TEST_F(SchedulerTest, CancelByNameAndUnknownNames) {
  timer->invoke("invokeA", 0.1);
  timer->invoke("invokeB", 0.1);
  timer->cancelInvoke("invokeA");
  tw.frames(10);
  // 0.1 s is 6 frames at scale 1, and the cancelled call leaves the other one alone.
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"B@6"}));
  timer->invoke("invokeNope", 0);
  EXPECT_TRUE(tw->log().contains("Timer: invoke of unknown method \"invokeNope\""));
  // An unknown name is logged and leaves nothing in the queue.
  EXPECT_EQ(tw->scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, CallsRunEarliestFirst) {
  timer->invoke("invokeB", 0.2);
  timer->invoke("invokeA", 0.1);
  // One frame now covers 100/60 s, about 1.67 s, which is past both delays. The later call was
  // queued first, so the result shows sorting by due time, not by queue order.
  tw->time().timeScale = 100;  // both fall due in the same frame
  tw.frames(1);
  EXPECT_EQ(timer->calls, (std::vector<std::string>{"A@1", "B@1"}));
}

// The parameters are references kept in the coroutine frame, so the caller's vector and world must
// outlive the routine.
Routine waitAll(std::vector<std::string>& log, World& w) {
  log.push_back("begin@" + std::to_string(w.time().frameCount));
  co_await NextFrame{};
  log.push_back("frame@" + std::to_string(w.time().frameCount));
  co_await WaitSeconds{1.0};
  log.push_back("seconds@" + std::to_string(w.time().frameCount));
  int polls = 0;
  // Capturing by reference is sound here because polls lives in the coroutine frame, which
  // survives the suspension.
  co_await WaitUntil{[&polls] { return ++polls >= 3; }};
  log.push_back("until@" + std::to_string(w.time().frameCount));
}

Routine child(std::vector<std::string>& log) {
  co_await WaitSeconds{0.5};
  log.push_back("child-done");
}

Routine parent(std::vector<std::string>& log) {
  log.push_back("parent-begin");
  // The child is held in a local of the parent, so it stays alive while the parent is suspended on
  // it.
  auto c = child(log);
  co_await c;
  log.push_back("parent-end");
}

TEST_F(SchedulerTest, RoutineWaitsAcrossFrames) {
  std::vector<std::string> log;
  timer->startRoutine(waitAll(log, *tw));
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0"}));  // runs at once up to its first wait
  tw.frames(1);
  EXPECT_EQ(log.back(), "frame@1");
  tw.frames(60);
  // The wait starts on frame 1 and lasts 60 frames, hence 61.
  EXPECT_EQ(log.back(), "seconds@61");
  tw.frames(3);
  EXPECT_EQ(log.back(), "until@63");  // polled on 62 and 63 (the first poll at suspend)
  EXPECT_EQ(tw->scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutineAwaitsAnotherRoutine) {
  std::vector<std::string> log;
  timer->startRoutine(parent(log));
  tw.frames(29);
  EXPECT_EQ(log, (std::vector<std::string>{"parent-begin"}));
  tw.frames(1);
  // The parent resumes in the same frame in which its child ends, with no extra frame between
  // them.
  EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-done", "parent-end"}));
}

// Counts live instances through a shared integer, so a test can see when a coroutine frame has
// been destroyed.
struct Tracked {
  int* alive;
  explicit Tracked(int* a) : alive(a) { ++*alive; }
  ~Tracked() { --*alive; }
};

Routine holdsResource(int* alive) {
  Tracked t(alive);
  // The loop has no exit, so the count falls back to 0 only when the frame is destroyed from
  // outside.
  for (;;) co_await NextFrame{};
}

TEST_F(SchedulerTest, RoutinesEndWithTheirObject) {
  int alive = 0;
  timer->startRoutine(holdsResource(&alive));
  tw.frames(3);
  EXPECT_EQ(alive, 1);
  tw->destroy(&timer->gameObject());
  EXPECT_EQ(alive, 0);  // stopped when destroy is asked, frames freed
  tw.frames(2);
  EXPECT_EQ(tw->scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, StopFromInsideTheRoutineItself) {
  int alive = 0;
  RoutineId id = 0;
  // The lambda captures nothing: parameters are copied into the coroutine frame, while captures
  // would stay in the lambda object. The id is passed by pointer because it is assigned only after
  // startRoutine returns, and it is read one frame later.
  auto selfStop = [](Timer* t, int* a, RoutineId* me) -> Routine {
    Tracked k(a);
    co_await NextFrame{};
    t->stopRoutine(*me);  // the frame is freed after this step, not under our feet
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after stop";
  };
  id = timer->startRoutine(selfStop(timer, &alive, &id));
  tw.frames(3);
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace sorvane
