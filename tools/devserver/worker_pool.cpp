/*
 * Runs queued jobs on threads started on demand and then reused. Callers and workers meet at one
 * mutex-guarded queue, served first in, first out. Shutdown discards what is still queued and
 * joins the threads.
 */
#include "tools/devserver/worker_pool.h"

#include <system_error>

namespace sorvane::devserver {

WorkerPool::WorkerPool(size_t max_workers, std::function<bool()> make_room)
    : max_workers_(max_workers), make_room_(std::move(make_room)) {}

WorkerPool::~WorkerPool() {
  shutdown();
}

void WorkerPool::enqueue(std::function<void()> job) {
  bool full = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    // A woken worker counts as idle until it retakes the lock, so the whole queue is compared: one
    // idle, two queued (1 < 2) needs another thread.
    if (idle_ < jobs_.size()) {
      full = threads_.size() >= max_workers_;
      if (!full) {
        try {
          threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
          full = true;  // the system has no thread to give: as at the limit
        }
      }
    }
  }
  changed_.notify_one();
  if (full && make_room_) make_room_();
}

void WorkerPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    // Taken out so the joins run without mutex_, which workers need to leave their wait; a
    // repeated call finds none to join.
    threads.swap(threads_);
  }
  changed_.notify_all();
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace sorvane::devserver
