/*
 * Decodes pictures away from the caller's thread; job results and flags pass between the two under
 * the core's mutex. The posted closure holds both the core and its job, so either can outlive the
 * owner.
 */
#include "engine/png_worker.h"

#include <chrono>
#include <utility>

#include "engine/decode_pool.h"
#include "engine/texture.h"

namespace sorvane {

PngWorker::~PngWorker() {
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->stopping = true;  // jobs not begun are skipped
}

std::shared_ptr<const PngWorker::Job> PngWorker::decode(std::vector<uint8_t> bytes, int max_side) {
  auto job = std::make_shared<Job>();
  job->bytes = std::move(bytes);
  job->max_side = max_side;
  if (!pool_) pool_ = std::make_shared<DecodePool>(1);
  pool_->post([core = core_, job] { core->run(job); });
  return job;
}

bool PngWorker::done(const Job& job) const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return job.done;
}

bool PngWorker::waitAny(int max_ms) {
  Core& c = *core_;
  std::unique_lock<std::mutex> lock(c.mutex);
  // Waiting on the flag catches a job that finished before this call; several finishes between
  // calls still give one true.
  c.done_cv.wait_for(lock, std::chrono::milliseconds(max_ms), [&c] { return c.finished; });
  return std::exchange(c.finished, false);
}

void PngWorker::Core::run(const std::shared_ptr<Job>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A job skipped here keeps done false for good.
    if (stopping) return;
  }
  std::string why;
  // Decoded without the lock, so done() never waits for a decode.
  std::shared_ptr<Texture> picture = decodePng(job->bytes, job->max_side, job->max_side, &why);
  {
    std::lock_guard<std::mutex> lock(mutex);
    job->picture = std::move(picture);
    job->why = std::move(why);
    job->bytes = {};
    job->done = true;
    finished = true;
  }
  done_cv.notify_all();
}

}  // namespace sorvane
