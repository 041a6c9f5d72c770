#include "engine/platform/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <chrono>
#include <utility>

#include "engine/decode_pool.h"

namespace sorvane {

PictureDecoder::PictureDecoder(std::shared_ptr<DecodePool> pool)
    : pool_(std::move(pool)), core_(std::make_shared<Core>()) {}

PictureDecoder::~PictureDecoder() {
  std::lock_guard lock(core_->mutex);
  core_->stopping = true;  // jobs not begun are skipped
}

PictureDecoder::Core::~Core() {
  for (auto& [name, job] : jobs)
    if (job.picture) SDL_FreeSurface(job.picture);
}

SDL_Surface* PictureDecoder::decode(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  // On a worker, SDL_image's error text lives in the thread's own SDL storage: let go of it now.
  SDL_TLSCleanup();
  return s;
}

void PictureDecoder::Core::run(const std::string& name) {
  std::unique_lock lock(mutex);
  auto it = jobs.find(name);
  if (stopping || it == jobs.end() || it->second.state != State::Queued) return;  // taken
  it->second.state = State::Decoding;
  const std::string path = it->second.path;
  lock.unlock();
  SDL_Surface* picture = decode(path);
  lock.lock();
  // The job stays while it is Decoding: take waits for it rather than decoding it again.
  Job& job = jobs.at(name);
  job.picture = picture;
  job.state = State::Done;
  finished.push_back(name);
  done_cv.notify_all();
}

void PictureDecoder::request(const std::string& name, const std::string& path) {
  {
    std::lock_guard lock(core_->mutex);
    if (core_->jobs.count(name)) return;
    core_->jobs[name].path = path;
  }
  pool_->post([core = core_, name] { core->run(name); });
}

bool PictureDecoder::has(const std::string& name) const {
  std::lock_guard lock(core_->mutex);
  return core_->jobs.count(name) != 0;
}

SDL_Surface* PictureDecoder::take(const std::string& name) {
  Core& c = *core_;
  std::unique_lock lock(c.mutex);
  auto it = c.jobs.find(name);
  if (it == c.jobs.end()) return nullptr;
  if (it->second.state == State::Queued) {
    // Wanted now: no point waiting for a worker to reach it (its job finds it taken).
    it->second.state = State::Decoding;
    const std::string path = it->second.path;
    lock.unlock();
    SDL_Surface* picture = decode(path);
    lock.lock();
    c.jobs.erase(name);
    return picture;
  }
  const auto began = std::chrono::steady_clock::now();
  c.done_cv.wait(lock, [&] { return c.jobs.at(name).state == State::Done; });
  waited_ms_ +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  it = c.jobs.find(name);
  SDL_Surface* picture = it->second.picture;
  c.jobs.erase(it);
  return picture;
}

bool PictureDecoder::takeFinished(std::string& name, SDL_Surface*& picture) {
  Core& c = *core_;
  for (;;) {
    {
      std::lock_guard lock(c.mutex);
      while (!c.finished.empty()) {
        name = std::move(c.finished.front());
        c.finished.pop_front();
        auto it = c.jobs.find(name);
        // Taken already by take, which decoded it itself or waited for it.
        if (it == c.jobs.end() || it->second.state != State::Done) continue;
        picture = it->second.picture;
        c.jobs.erase(it);
        return true;
      }
    }
    // Without workers the pool's oldest job runs here: a picture, or another user's work.
    if (pool_->threaded() || !pool_->runOne()) return false;
  }
}

}  // namespace sorvane
