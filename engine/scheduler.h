// Delayed calls by method name and the routine scheduler of one world. Both run on the scaled
// game clock of the current frame; the world calls them at their places in the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"

namespace sorvane {

class Component;
class Log;

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();

  // The clocks every wait is measured against; the world updates them at the start of a frame.
  void setClock(uint64_t frame, double time, double real) {
    frame_ = frame;
    time_ = time;
    real_ = real;
  }

  // Delayed calls.
  void invoke(Component* target, std::string_view method, double delay);
  void cancel(Component* target, std::string_view method);
  void cancelAll(Component* target);
  bool isPending(const Component* target, std::string_view method) const;
  size_t pendingCalls() const { return calls_.size(); }
  // Runs the calls due by now, earliest first; calls added while running wait for the next frame.
  void runDueCalls(const std::function<void(Component&, const std::string&)>& call);

  // Routines.
  RoutineId start(Component* owner, Routine routine);  // runs it up to its first wait
  void stop(RoutineId id);
  void stopAll(Component* owner);
  void resumeRoutines();
  size_t routineCount() const;

 private:
  struct Call {
    Component* target;
    std::string method;
    double due;
    uint64_t seq;
  };
  struct Entry {
    RoutineId id;
    Component* owner;
    Routine root;
    std::unique_ptr<RoutineContext> ctx;
    bool dead = false;
  };
  bool ready(const RoutineContext& c) const;
  void step(Entry& e);
  void sweep();

  Log& log_;
  uint64_t frame_ = 0;
  double time_ = 0, real_ = 0;
  std::vector<Call> calls_;
  uint64_t next_seq_ = 0;
  std::vector<std::unique_ptr<Entry>> routines_;
  RoutineId next_id_ = 1;
  int resuming_ = 0;  // depth of resume; frames are destroyed only outside it
};

}  // namespace sorvane
