// Resource files read and parsed on the decode workers ahead of their first use, with the
// templates they name, so a screen that builds many templates at once finds them parsed.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace sorvane {

class DecodePool;

class ResourcePrefetch {
 public:
  struct Result {
    bool found = false;                  // the file was there and readable
    std::shared_ptr<const Value> value;  // null when it is not valid JSON
    std::string error;                   // why it is not
  };

  ResourcePrefetch(std::string assets_dir, std::shared_ptr<DecodePool> pool);
  ~ResourcePrefetch();  // what is queued is dropped; a file being read is let go when read
  ResourcePrefetch(const ResourcePrefetch&) = delete;
  ResourcePrefetch& operator=(const ResourcePrefetch&) = delete;

  // Queues a resource by name (safe names only), once.
  void request(const std::string& name);
  // The result for name, waited for while it is being read; none when it was never requested
  // (or was taken already).
  std::optional<Result> take(std::string_view name);

 private:
  enum class State { Queued, Reading, Done };
  struct Job {
    State state = State::Queued;
    Result result;
  };
  // What the workers' jobs share with the prefetch; it outlives the prefetch while a job holds it.
  struct Core {
    // Reads and parses one file; named, when given, gets the templates it names.
    Result read(std::string_view name, std::vector<std::string>* named) const;
    void run(const std::string& name);            // one job, on a worker
    bool requestLocked(const std::string& name);  // true: a job to post
    std::string dir;
    // For the templates a file names. Held plainly: a job runs on the pool, which outlives it,
    // and a job holding the pool could be the one to end it, on its own thread.
    DecodePool* pool = nullptr;
    std::weak_ptr<Core> self;
    std::mutex mutex;
    std::condition_variable done_cv;
    std::map<std::string, Job, std::less<>> jobs;
    std::set<std::string, std::less<>> seen;  // asked for once: never read twice
    bool stopping = false;
  };
  static void post(DecodePool& pool, const std::shared_ptr<Core>& core, const std::string& name);

  std::shared_ptr<DecodePool> pool_;
  std::shared_ptr<Core> core_;
};

}  // namespace sorvane
