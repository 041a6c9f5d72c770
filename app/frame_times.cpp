#include "app/frame_times.h"

namespace sorvane {

FrameTimesLog::FrameTimesLog(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  file_ = std::fopen(path_.c_str(), "w");
  if (file_) std::fputs("# frame end_ns step_us draw_us present_us drawn\n", file_);
}

FrameTimesLog::~FrameTimesLog() {
  if (file_) std::fclose(file_);
}

void FrameTimesLog::write(const FrameTiming& t) {
  if (!file_) return;
  // Buffered: a line costs well under a microsecond, and the file is read after the run.
  std::fprintf(file_, "%ld %lld %.1f %.1f %.1f %d\n", ++frame_, static_cast<long long>(t.end_ns),
               t.step_ms * 1000, t.draw_ms * 1000, t.present_ms * 1000, t.drawn ? 1 : 0);
}

}  // namespace sorvane
