// Resource files read and parsed on a thread of their own ahead of their first use, with the
// templates they name, so a screen that builds many templates at once finds them parsed.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/value.h"

namespace sorvane {

class ResourcePrefetch {
 public:
  struct Result {
    bool found = false;                  // the file was there and readable
    std::shared_ptr<const Value> value;  // null when it is not valid JSON
    std::string error;                   // why it is not
  };

  explicit ResourcePrefetch(std::string assets_dir) : dir_(std::move(assets_dir)) {}
  ~ResourcePrefetch();  // drops what is queued, waits for the file being read
  ResourcePrefetch(const ResourcePrefetch&) = delete;
  ResourcePrefetch& operator=(const ResourcePrefetch&) = delete;

  // Queues a resource by name (safe names only), once; the thread starts with the first.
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
  void requestLocked(const std::string& name);
  // Reads and parses one file; named, when given, gets the templates it names.
  Result read(std::string_view name, std::vector<std::string>* named) const;
  void work();

  std::string dir_;
  std::mutex mutex_;
  std::condition_variable queued_cv_, done_cv_;
  std::map<std::string, Job, std::less<>> jobs_;
  std::deque<std::string> queue_;
  std::set<std::string, std::less<>> seen_;  // asked for once: never read twice
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sorvane
