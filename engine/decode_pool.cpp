/*
 * Jobs wait in one queue under one mutex; workers and runOne() take from its front and run each
 * job unlocked, so a job may itself call post().
 */
#include "engine/decode_pool.h"

#include <algorithm>
#include <utility>

namespace sorvane {

DecodePool::DecodePool(int threads) : wanted_(std::max(0, threads)) {}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  // Every idle worker must wake and see stopping_, or the joins below would hang.
  queued_cv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int DecodePool::defaultThreads() {
#ifdef __EMSCRIPTEN__
  return 0;  // built without threads
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // An unknown core count reads as 0 and still gives one worker; 8 cores give four.
  return std::clamp(cores - 1, 1, 4);
#endif
}

void DecodePool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(job));
    // Checked under the lock, so two first posts cannot both start workers.
    if (threads_.empty())
      for (int i = 0; i < wanted_; ++i) threads_.emplace_back([this] { work(); });
  }
  queued_cv_.notify_one();
}

bool DecodePool::runOne() {
  std::function<void()> job;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
  }
  job();
  return true;
}

void DecodePool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      queued_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Tested before the queue, which the destructor has emptied.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}

}  // namespace sorvane
