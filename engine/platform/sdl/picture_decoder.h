// Pictures decoded on worker threads: the window names the pictures it will draw soon, and their
// pixels are ready by the time a frame wants them, so no frame stops to decode a large picture.
// Only files SlicedPng decodes come back with pixels; the rest are left to the caller. Without
// threads (the browser build) the same calls decode on the caller's thread, a slice at a time.
#pragma once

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

class SlicedPng;

struct DecodedPicture {
  bool ok = false;  // false: unreadable here (missing, broken or of another kind)
  int width = 0, height = 0;
  bool opaque = true;
  std::vector<uint32_t> pixels;  // SDL_PIXELFORMAT_ARGB8888, rows of width
};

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
  // The picture of name, decoded on this thread if no worker has begun it, else waited for; not
  // ok when it was never requested.
  DecodedPicture take(const std::string& name);
  // One finished picture, oldest first, with its name; false when none is finished. Without
  // workers it decodes the oldest queued picture here, for about budget_ms a call.
  bool takeFinished(std::string& name, DecodedPicture& picture, double budget_ms);
  double waitedMs() const { return waited_ms_; }  // this thread's time in take, waiting

 private:
  enum class State { Queued, Decoding, Done };
  struct Job {
    std::string path;
    State state = State::Queued;
    DecodedPicture picture;
  };

  static DecodedPicture decode(const std::string& path);
  static DecodedPicture finish(SlicedPng& png);  // reads the rest of png; what it gives
  bool decodeHere(std::string& name, DecodedPicture& picture, double budget_ms);
  void work();

  mutable std::mutex mutex_;
  std::condition_variable queued_cv_, done_cv_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> queue_;     // names in the order they were asked for
  std::deque<std::string> finished_;  // names whose pictures are done, in the order they finished
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::string slicing_name_;  // without workers: the picture being decoded here, and how far
  std::unique_ptr<SlicedPng> slicing_;
  double waited_ms_ = 0;
};

}  // namespace sorvane
