// Downloaded PNG bodies decoded on the decode workers, so a picture that arrives never costs the
// frame it arrives in its decode (a few milliseconds for a full-screen picture).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sorvane {

class DecodePool;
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
  ~PngWorker();  // what is queued is dropped; a body being decoded is let go when decoded
  PngWorker(const PngWorker&) = delete;
  PngWorker& operator=(const PngWorker&) = delete;

  // Decodes on this pool's workers from now (without one, on a worker of its own, made when
  // first wanted).
  void usePool(std::shared_ptr<DecodePool> pool) { pool_ = std::move(pool); }
  // Queues the bytes.
  std::shared_ptr<const Job> decode(std::vector<uint8_t> bytes, int max_side);
  bool done(const Job& job) const;
  // Waits until a job finishes or max_ms pass; true when some job finished since the last call.
  bool waitAny(int max_ms);

 private:
  // What the workers' jobs share with the owner; it outlives the owner while a job holds it.
  struct Core {
    void run(const std::shared_ptr<Job>& job);  // one job, on a worker
    std::mutex mutex;
    std::condition_variable done_cv;
    bool stopping = false;
    bool finished = false;  // a job finished since the last waitAny
  };

  std::shared_ptr<DecodePool> pool_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace sorvane
