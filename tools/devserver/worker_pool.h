// The data server's workers: a thread for each connection served, up to a limit, so a slow
// client never keeps another one waiting. At the limit a new connection asks for room (the
// connection guard shuts an idle or stalled one) and is served by the first worker to come free.
// A stop ends the wait at once: connections still queued then are dropped (their sockets close
// with the process) instead of each being served, so a stop never waits on a queue.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvane::devserver {

class WorkerPool : public httplib::TaskQueue {
 public:
  // make_room: called when a job finds every worker busy; false when nothing could be freed.
  WorkerPool(size_t max_workers, std::function<bool()> make_room);
  ~WorkerPool() override;
  void enqueue(std::function<void()> job) override;
  void shutdown() override;  // waits for the jobs being served, drops the queued ones

 private:
  void work();
  const size_t max_workers_;
  const std::function<bool()> make_room_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;  // workers waiting for a job
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sorvane::devserver
