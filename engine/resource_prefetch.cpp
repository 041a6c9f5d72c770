/*
 * Reads and parses JSON resources on one background thread before they are needed. request()
 * queues a name, work() parses the file and queues the templates it names in turn, and take()
 * hands the result over once and forgets the job. A job goes from Queued to Reading to Done, and
 * whoever sets Reading does the read, be it the thread or take() itself. The mutex guards the
 * jobs, the queue and the seen names, and is released during file reading.
 */
#include "engine/resource_prefetch.h"

#include <utility>

#include "engine/resources.h"

namespace sorvane {

namespace {

// The templates a parsed file names ("template" fields anywhere in its object tree).
void namedTemplates(const Value& v, std::vector<std::string>& out, int depth = 0) {
  if (depth > kMaxJsonDepth) return;
  if (v.isObject()) {
    for (const auto& [key, child] : v.members()) {
      // A string here is a reference and is collected; a "template" key holding an object or array
      // is searched like any other child.
      if (key == "template" && child.isString())
        out.push_back(child.asString());
      else
        namedTemplates(child, out, depth + 1);
    }
  } else if (v.isArray()) {
    for (const auto& child : v.items()) namedTemplates(child, out, depth + 1);
  }
}

}  // namespace

ResourcePrefetch::~ResourcePrefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ResourcePrefetch::request(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requestLocked(name);
    if (!thread_.joinable() && !queue_.empty()) thread_ = std::thread([this] { work(); });
  }
  queued_cv_.notify_one();
}

void ResourcePrefetch::requestLocked(const std::string& name) {
  // Names stay in seen_ after take(), so a repeat request does nothing. This also ends cycles: if
  // A names B and B names A, the second A is dropped here.
  if (!Resources::safeName(name) || !seen_.insert(name).second) return;
  jobs_.emplace(name, Job{});
  queue_.push_back(name);
}

ResourcePrefetch::Result ResourcePrefetch::read(std::string_view name,
                                                std::vector<std::string>* named) const {
  Result r;
  if (auto text = Resources::readResource(dir_, name)) {
    r.found = true;
    ParseResult parsed = parseJson(*text);
    if (parsed.value) {
      if (named) namedTemplates(*parsed.value, *named);
      r.value = std::make_shared<const Value>(std::move(*parsed.value));
    } else {
      r.error = parsed.error;
    }
  }
  return r;
}

std::optional<ResourcePrefetch::Result> ResourcePrefetch::take(std::string_view name) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = jobs_.find(name);
  if (it == jobs_.end()) return std::nullopt;
  if (it->second.state == State::Queued) {
    // Not begun: read here rather than wait behind the others.
    it->second.state = State::Reading;
    lock.unlock();
    // Passing nullptr means the templates this file names are not queued from here.
    Result r = read(name, nullptr);
    lock.lock();
    jobs_.erase(jobs_.find(name));
    return r;
  }
  done_cv_.wait(lock, [&] { return jobs_.find(name)->second.state == State::Done; });
  it = jobs_.find(name);
  Result r = std::move(it->second.result);
  jobs_.erase(it);
  return r;
}

void ResourcePrefetch::work() {
  for (;;) {
    std::string name;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      name = std::move(queue_.front());
      queue_.pop_front();
      auto it = jobs_.find(name);
      // take() leaves the name in queue_ when it reads a job itself, so a stale entry can surface
      // here with its job gone or already Reading.
      if (it == jobs_.end() || it->second.state != State::Queued) continue;  // taken already
      it->second.state = State::Reading;
    }
    std::vector<std::string> named;
    Result r = read(name, &named);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Job& job = jobs_.at(name);
      job.result = std::move(r);
      job.state = State::Done;
      // Needs no notify: this same thread checks the queue again before it sleeps.
      for (const std::string& n : named) requestLocked(n);
    }
    done_cv_.notify_all();
  }
}

}  // namespace sorvane
