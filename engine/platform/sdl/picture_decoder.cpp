#include "engine/platform/sdl/picture_decoder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/platform/sdl/sliced_png.h"

namespace sorvane {

// The workers start here, not with the first picture: a thread cannot start while another thread
// is loading a library (libcurl loads beside the first frames), and the first frame cannot wait.
PictureDecoder::PictureDecoder(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_cv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int PictureDecoder::defaultThreads() {
#ifdef __EMSCRIPTEN__
  return 0;  // built without threads
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
#endif
}

DecodedPicture PictureDecoder::decode(const std::string& path) {
  SlicedPng png(path);
  return finish(png);
}

DecodedPicture PictureDecoder::finish(SlicedPng& png) {
  while (png.step(size_t{1} << 20) == SlicedPng::State::Reading) {
  }
  DecodedPicture out;
  if (png.state() != SlicedPng::State::Done) return out;
  out.ok = true;
  out.width = png.width();
  out.height = png.height();
  out.opaque = png.opaque();
  out.pixels = png.take();
  return out;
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

DecodedPicture PictureDecoder::take(const std::string& name) {
  std::unique_lock lock(mutex_);
  auto it = jobs_.find(name);
  if (it == jobs_.end()) return {};
  if (slicing_ && slicing_name_ == name) {  // begun here, a slice at a time: the rest now
    DecodedPicture picture = finish(*slicing_);
    slicing_.reset();
    jobs_.erase(it);
    return picture;
  }
  if (it->second.state == State::Queued) {
    // Wanted now: no point waiting for a worker to reach it (the queue entry is skipped).
    it->second.state = State::Decoding;
    const std::string path = it->second.path;
    lock.unlock();
    DecodedPicture picture = decode(path);
    lock.lock();
    jobs_.erase(name);
    return picture;
  }
  const auto began = std::chrono::steady_clock::now();
  done_cv_.wait(lock, [&] { return jobs_.at(name).state == State::Done; });
  waited_ms_ +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  it = jobs_.find(name);
  DecodedPicture picture = std::move(it->second.picture);
  jobs_.erase(it);
  return picture;
}

bool PictureDecoder::takeFinished(std::string& name, DecodedPicture& picture, double budget_ms) {
  if (threads_.empty()) return decodeHere(name, picture, budget_ms);
  std::lock_guard lock(mutex_);
  while (!finished_.empty()) {
    name = std::move(finished_.front());
    finished_.pop_front();
    auto it = jobs_.find(name);
    // Taken already by take, which finished it itself or waited for it.
    if (it == jobs_.end() || it->second.state != State::Done) continue;
    picture = std::move(it->second.picture);
    jobs_.erase(it);
    return true;
  }
  return false;
}

bool PictureDecoder::decodeHere(std::string& name, DecodedPicture& picture, double budget_ms) {
  const auto began = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (!slicing_) {
    while (!queue_.empty() && !jobs_.count(queue_.front())) queue_.pop_front();  // taken already
    if (queue_.empty()) return false;
    slicing_name_ = std::move(queue_.front());
    queue_.pop_front();
    slicing_ = std::make_unique<SlicedPng>(jobs_.at(slicing_name_).path);
  }
  // Small slices, so the budget is overrun by little.
  SlicedPng::State state = slicing_->state();
  while (
      state == SlicedPng::State::Reading &&
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() <
          budget_ms)
    state = slicing_->step(2048);
  if (state == SlicedPng::State::Reading) return false;
  name = slicing_name_;
  picture = finish(*slicing_);
  slicing_.reset();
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
    DecodedPicture picture = decode(path);
    lock.lock();
    // The job stays while it is Decoding: take waits for it rather than decoding it again.
    Job& job = jobs_.at(name);
    job.picture = std::move(picture);
    job.state = State::Done;
    finished_.push_back(name);
    done_cv_.notify_all();
  }
}

}  // namespace sorvane
