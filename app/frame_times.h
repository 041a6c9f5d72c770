// The frame-time log of `--frame-times FILE`: one line per frame with its end on the steady clock
// and the time spent stepping, drawing and presenting, read by bench/run.
#pragma once

#include <cstdio>
#include <string>

#include "engine/platform/frame_timing.h"

namespace sorvane {

class FrameTimesLog {
 public:
  explicit FrameTimesLog(const std::string& path);  // empty path: writes nothing
  ~FrameTimesLog();
  FrameTimesLog(const FrameTimesLog&) = delete;
  FrameTimesLog& operator=(const FrameTimesLog&) = delete;

  bool ok() const { return file_ != nullptr || path_.empty(); }
  void write(const FrameTiming& t);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  long frame_ = 0;
};

}  // namespace sorvane
