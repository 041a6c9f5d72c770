/*
 * Runs PNG decoding on one background thread fed by a first-in, first-out queue. decode() queues a
 * job and returns a shared handle to it, work() decodes with the lock released and publishes the
 * result with it held, and done() or waitAny() tells the owner when to look. One mutex guards the
 * queue, the published results and both flags.
 */
#include "engine/png_worker.h"

#include <chrono>
#include <utility>

#include "engine/texture.h"

namespace sorvane {

PngWorker::~PngWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const PngWorker::Job> PngWorker::decode(std::vector<uint8_t> bytes, int max_side) {
  auto job = std::make_shared<Job>();
  job->bytes = std::move(bytes);
  job->max_side = max_side;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
  }
  queued_cv_.notify_one();
  return job;
}

bool PngWorker::done(const Job& job) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return job.done;
}

bool PngWorker::waitAny(int max_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  done_cv_.wait_for(lock, std::chrono::milliseconds(max_ms), [this] { return finished_; });
  // Reading the flag clears it, so two jobs finishing between calls give one true; done() tells
  // which are ready.
  return std::exchange(finished_, false);
}

void PngWorker::work() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::string why;
    // Decoding runs unlocked, so decode() and done() don't wait for it.
    std::shared_ptr<Texture> picture = decodePng(job->bytes, job->max_side, job->max_side, &why);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->picture = std::move(picture);
      job->why = std::move(why);
      job->bytes = {};
      job->done = true;
      finished_ = true;
    }
    done_cv_.notify_all();
  }
}

}  // namespace sorvane
