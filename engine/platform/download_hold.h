// The runner's clock and downloads. On the virtual clock the next frame waits for the downloads
// in flight, so the game sees each one end on the same frame on every machine and in every build
// (a local server answers well within the hold). One that takes longer than the hold lets frames
// go on, each taking at least 1/60 s of wall time, so the game's own time-outs still measure
// real network time.
#pragma once

namespace sorvane {

class DownloadHold {
 public:
  static constexpr double kSeconds = 5;  // of wall time, per stretch of downloads

  // Whether the next frame waits now: something is in flight, for less than kSeconds so far.
  bool holds(bool in_flight, double now_seconds) {
    if (!in_flight) {
      since_ = -1;
      return false;
    }
    if (since_ < 0) since_ = now_seconds;
    return now_seconds - since_ < kSeconds;
  }

 private:
  double since_ = -1;  // when the current stretch began; -1: nothing in flight
};

}  // namespace sorvane
