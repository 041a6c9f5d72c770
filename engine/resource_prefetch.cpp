/*
 * Reads and parses resources on pool workers and hands each result out once. A request records a
 * Queued job under the mutex and posts it; run reads the file without the lock, stores it as Done
 * and requests the templates it names. take removes the job, reading the file itself if no worker
 * has begun it and waiting otherwise. The shared state sits in Core, which posted jobs keep alive.
 */
#include "engine/resource_prefetch.h"

#include <utility>

#include "engine/decode_pool.h"
#include "engine/resources.h"

namespace sorvane {

namespace {

// The templates a parsed file names ("template" fields anywhere in its object tree).
void namedTemplates(const Value& v, std::vector<std::string>& out, int depth = 0) {
  if (depth > kMaxJsonDepth) return;
  if (v.isObject()) {
    for (const auto& [key, child] : v.members()) {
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

ResourcePrefetch::ResourcePrefetch(std::string assets_dir, std::shared_ptr<DecodePool> pool)
    : pool_(std::move(pool)), core_(std::make_shared<Core>()) {
  core_->dir = std::move(assets_dir);
  core_->pool = pool_.get();
  // Weak, since a Core holding itself strongly would never be freed; run locks it to give
  // follow-up jobs their own hold.
  core_->self = core_;
}

ResourcePrefetch::~ResourcePrefetch() {
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->stopping = true;  // jobs not begun are skipped
}

void ResourcePrefetch::post(DecodePool& pool, const std::shared_ptr<Core>& core,
                            const std::string& name) {
  pool.post([core, name] { core->run(name); });
}

void ResourcePrefetch::request(const std::string& name) {
  bool queued;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    queued = core_->requestLocked(name);
  }
  if (queued) post(*pool_, core_, name);
}

bool ResourcePrefetch::Core::requestLocked(const std::string& name) {
  // The insert comes last, so a refused name is not recorded. Names stay in seen after take erases
  // the job, so asking again queues nothing.
  if (stopping || !Resources::safeName(name) || !seen.insert(name).second) return false;
  jobs.emplace(name, Job{});
  return true;
}

ResourcePrefetch::Result ResourcePrefetch::Core::read(std::string_view name,
                                                      std::vector<std::string>* named) const {
  Result r;
  if (auto text = Resources::readResource(dir, name)) {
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
  Core& c = *core_;
  std::unique_lock<std::mutex> lock(c.mutex);
  auto it = c.jobs.find(name);
  if (it == c.jobs.end()) return std::nullopt;
  if (it->second.state == State::Queued) {
    // Not begun: read here rather than wait behind the others (its job finds it taken).
    it->second.state = State::Reading;
    lock.unlock();
    Result r = c.read(name, nullptr);
    lock.lock();
    c.jobs.erase(c.jobs.find(name));
    return r;
  }
  // done_cv serves all jobs, so a wake may be for another name and the state is checked again.
  c.done_cv.wait(lock, [&] { return c.jobs.find(name)->second.state == State::Done; });
  it = c.jobs.find(name);
  Result r = std::move(it->second.result);
  c.jobs.erase(it);
  return r;
}

void ResourcePrefetch::Core::run(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = jobs.find(name);
    if (stopping || it == jobs.end() || it->second.state != State::Queued) return;  // taken
    it->second.state = State::Reading;
  }
  std::vector<std::string> named;
  Result r = read(name, &named);
  std::vector<std::string> more;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The entry is still there, because take waits for Done before it erases a job being read. The
    // named templates are requested under the same lock, so whoever takes this result finds that
    // already done.
    Job& job = jobs.at(name);
    job.result = std::move(r);
    job.state = State::Done;
    for (const std::string& n : named)
      if (requestLocked(n)) more.push_back(n);
  }
  done_cv.notify_all();
  if (const std::shared_ptr<Core> me = self.lock())
    for (const std::string& n : more) post(*pool, me, n);
}

}  // namespace sorvane
