// The data server's workers: a fixed number of threads serve accepted connections in turn, and a
// stop ends the wait at once. Connections still queued at a stop are dropped (their sockets close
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
  explicit WorkerPool(size_t workers);
  ~WorkerPool() override;
  void enqueue(std::function<void()> job) override;
  void shutdown() override;  // waits for the jobs being served, drops the queued ones

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sorvane::devserver
