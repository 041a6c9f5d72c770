// Downloaded PNG bodies decoded on a thread of its own, so a picture that arrives never costs the
// frame it arrives in its decode (a few milliseconds for a full-screen picture).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvane {

struct Texture;

class PngWorker {
 public:
  struct Job {
    std::vector<uint8_t> bytes;
    int max_side = 0;
    // Written by the worker before done is set, read by the owner after it.
    std::shared_ptr<Texture> picture;
    std::string why;  // the reason when picture is null
    bool done = false;
  };

  PngWorker() = default;
  ~PngWorker();  // drops what is queued, waits for the one being decoded
  PngWorker(const PngWorker&) = delete;
  PngWorker& operator=(const PngWorker&) = delete;

  // Queues the bytes; the thread starts with the first job.
  std::shared_ptr<const Job> decode(std::vector<uint8_t> bytes, int max_side);
  bool done(const Job& job) const;
  // Waits until a job finishes or max_ms pass; true when some job finished since the last call.
  bool waitAny(int max_ms);

 private:
  void work();

  mutable std::mutex mutex_;
  std::condition_variable queued_cv_, done_cv_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  bool finished_ = false;  // a job finished since the last waitAny
  std::thread thread_;
};

}  // namespace sorvane
