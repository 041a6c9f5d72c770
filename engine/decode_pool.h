// The one pool of worker threads for work a frame must not wait for: the pictures the window will
// draw soon, downloaded pictures, and resource files parsed ahead. The world owns it and hands it
// to each of them; jobs run oldest first. Without threads (the browser build) nothing runs on its
// own: runOne() runs the oldest job on the caller's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvane {

class DecodePool {
 public:
  explicit DecodePool(int threads = defaultThreads());
  ~DecodePool();  // queued jobs are dropped; running ones are waited for
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // The cores left beside the one the game runs on, one to four; none in the browser build.
  static int defaultThreads();
  bool threaded() const { return wanted_ > 0; }

  // Queues a job; the threads start with the first one.
  void post(std::function<void()> job);
  // Runs the oldest queued job on this thread; false when none waits.
  bool runOne();

 private:
  void work();

  const int wanted_;
  std::mutex mutex_;
  std::condition_variable queued_cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace sorvane
