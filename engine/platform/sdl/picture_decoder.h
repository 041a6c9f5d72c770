// Pictures decoded on the decode workers: the window names the pictures it will draw soon, and
// their pixels are ready by the time a frame wants them, so no frame stops to decode a large
// picture. Without threads (the browser build) the same calls decode on the caller's thread, one
// picture a call.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sorvane {

class DecodePool;

class PictureDecoder {
 public:
  explicit PictureDecoder(std::shared_ptr<DecodePool> pool);
  ~PictureDecoder();  // what is queued or being decoded is let go when it is done
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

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
  // What the workers' jobs share with the decoder; it outlives the decoder while a job holds it.
  struct Core {
    ~Core();
    void run(const std::string& name);  // one job, on a worker
    mutable std::mutex mutex;
    std::condition_variable done_cv;
    std::map<std::string, Job> jobs;
    std::deque<std::string> finished;  // names whose pictures are done, in the order they finished
    bool stopping = false;
  };

  static SDL_Surface* decode(const std::string& path);

  std::shared_ptr<DecodePool> pool_;
  std::shared_ptr<Core> core_;
  double waited_ms_ = 0;
};

}  // namespace sorvane
