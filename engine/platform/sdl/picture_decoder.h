// Pictures decoded on worker threads: the window names the pictures it will draw soon, and their
// pixels are ready by the time a frame wants them, so no frame stops to decode a large picture.
// Without threads (the browser build) the same calls decode on the caller's thread, one picture a
// call.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvane {

class PictureDecoder {
 public:
  explicit PictureDecoder(int threads = defaultThreads());
  ~PictureDecoder();  // what is queued is dropped; what is being decoded is waited for
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // The cores left beside the one the game runs on, one to four; none in the browser build.
  static int defaultThreads();

  // Queues the file at path under name, unless that name is queued or decoded and not taken.
  void request(const std::string& name, const std::string& path);
  bool has(const std::string& name) const;  // requested and not taken yet
  // The picture of name (the caller frees it), decoded on this thread if no worker has begun it,
  // else waited for; null when it was never requested or cannot be read.
  SDL_Surface* take(const std::string& name);
  // One finished picture, oldest first, with its name (null: unreadable); false when none is
  // finished. Without workers it decodes the oldest queued picture here.
  bool takeFinished(std::string& name, SDL_Surface*& picture);
  double waitedMs() const { return waited_ms_; }  // this thread's time in take, waiting

 private:
  enum class State { Queued, Decoding, Done };
  struct Job {
    std::string path;
    State state = State::Queued;
    SDL_Surface* picture = nullptr;
  };

  static SDL_Surface* decode(const std::string& path);
  bool decodeHere(std::string& name, SDL_Surface*& picture);
  void work();

  mutable std::mutex mutex_;
  std::condition_variable queued_cv_, done_cv_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> queue_;     // names in the order they were asked for
  std::deque<std::string> finished_;  // names whose pictures are done, in the order they finished
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  double waited_ms_ = 0;
};

}  // namespace sorvane
