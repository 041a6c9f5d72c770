#include "engine/platform/sdl/picture_decoder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <SDL_image.h>

namespace sorvane {

// The workers start here, not with the first picture: a thread cannot start while another thread
// is loading a library (libcurl loads beside the first frames), and the first frame cannot wait.
PictureDecoder::PictureDecoder(int threads) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] {
      work();
      SDL_TLSCleanup();  // SDL_image's error text lives in this thread's SDL storage
    });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_cv_.notify_all();
  for (std::thread& t : threads_) t.join();
  for (auto& [name, job] : jobs_)
    if (job.picture) SDL_FreeSurface(job.picture);
}

int PictureDecoder::defaultThreads() {
#ifdef __EMSCRIPTEN__
  return 0;  // built without threads
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
#endif
}

SDL_Surface* PictureDecoder::decode(const std::string& path) {
  return IMG_Load(path.c_str());
}

void PictureDecoder::request(const std::string& name, const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.count(name)) return;
    jobs_[name].path = path;
    queue_.push_back(name);
  }
  queued_cv_.notify_one();
}

bool PictureDecoder::has(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return jobs_.count(name) != 0;
}

SDL_Surface* PictureDecoder::take(const std::string& name) {
  std::unique_lock lock(mutex_);
  auto it = jobs_.find(name);
  if (it == jobs_.end()) return nullptr;
  if (it->second.state == State::Queued) {
    // Wanted now: no point waiting for a worker to reach it (the queue entry is skipped).
    it->second.state = State::Decoding;
    const std::string path = it->second.path;
    lock.unlock();
    SDL_Surface* picture = decode(path);
    lock.lock();
    jobs_.erase(name);
    return picture;
  }
  const auto began = std::chrono::steady_clock::now();
  done_cv_.wait(lock, [&] { return jobs_.at(name).state == State::Done; });
  waited_ms_ +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  it = jobs_.find(name);
  SDL_Surface* picture = it->second.picture;
  jobs_.erase(it);
  return picture;
}

bool PictureDecoder::takeFinished(std::string& name, SDL_Surface*& picture) {
  if (threads_.empty()) return decodeHere(name, picture);
  std::lock_guard lock(mutex_);
  while (!finished_.empty()) {
    name = std::move(finished_.front());
    finished_.pop_front();
    auto it = jobs_.find(name);
    // Taken already by take, which decoded it itself or waited for it.
    if (it == jobs_.end() || it->second.state != State::Done) continue;
    picture = it->second.picture;
    jobs_.erase(it);
    return true;
  }
  return false;
}

bool PictureDecoder::decodeHere(std::string& name, SDL_Surface*& picture) {
  std::lock_guard lock(mutex_);
  while (!queue_.empty() && !jobs_.count(queue_.front())) queue_.pop_front();  // taken already
  if (queue_.empty()) return false;
  name = std::move(queue_.front());
  queue_.pop_front();
  picture = decode(jobs_.at(name).path);
  jobs_.erase(name);
  return true;
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::string name = std::move(queue_.front());
    queue_.pop_front();
    auto it = jobs_.find(name);
    if (it == jobs_.end() || it->second.state != State::Queued) continue;  // taken meanwhile
    it->second.state = State::Decoding;
    const std::string path = it->second.path;
    lock.unlock();
    SDL_Surface* picture = decode(path);
    lock.lock();
    // The job stays while it is Decoding: take waits for it rather than decoding it again.
    Job& job = jobs_.at(name);
    job.picture = picture;
    job.state = State::Done;
    finished_.push_back(name);
    done_cv_.notify_all();
  }
}

}  // namespace sorvane
