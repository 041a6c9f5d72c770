// The shipped all-five playthrough (tests/scenarios_game/all_five.script) in one process, frame by
// frame: the logic time of every frame and, with --render, the time to draw it as the window's
// software renderer would (540x960, a window's pixel format, one renderer for the whole run as a
// window keeps one). Prints one JSON object: the frame-time histogram, the worst frames, the
// worst frame of every scene change (from the request through the fade-in), the frame that
// parsed the master data, the logic per play frame, and the resident memory after each run (once
// freed pages are trimmed).
// Frame times are this thread's processor time, so other work on the machine does not count.
//   playthrough [--render [--slow MS]] [--repeat N]
#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "data/connection_code.h"
#include "engine/log.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
  double step_ms = 0, draw_ms = 0;
  int main_state = 0, change_state = 0, connection = 0;
  bool parsed = false;  // the master data was parsed in this frame
  bool drawn = false;   // the frame changed and was drawn
};

long residentKb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Frames of each scene change: from its request (or, without one, the frame its screen began)
// through the 0.33 s (20 frames) of the fade-in after the new screen began.
struct Change {
  int from = 0, to = 0;
  size_t begin = 0, at = 0, end = 0;
};

std::vector<Change> sceneChanges(const std::vector<Frame>& f) {
  std::vector<Change> out;
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i].main_state == f[i - 1].main_state) continue;
    Change c{f[i - 1].main_state, f[i].main_state, i, i, std::min(f.size(), i + 21)};
    while (c.begin > 0 && f[c.begin - 1].change_state != 0 && c.at - c.begin < 60) --c.begin;
    out.push_back(c);
  }
  return out;
}

}  // namespace
}  // namespace sorvane::bench

int main(int argc, char** argv) {
  using namespace sorvane;
  using namespace sorvane::bench;
  bool render = false;
  int repeat = 1;
  double slow = 0;  // with --render: frames drawn slower than this (ms) are listed on stderr
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--render")) {
      render = true;
    } else if (!std::strcmp(argv[i], "--slow") && i + 1 < argc) {
      slow = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: playthrough [--render [--slow MS]] [--repeat N]\n");
      return 2;
    }
  }
  const std::string script = scenario("all_five.script");
  if (script.empty()) {
    std::fprintf(stderr, "playthrough: no tests/scenarios_game/all_five.script\n");
    return 1;
  }
  std::vector<Frame> frames;  // of the first run
  std::vector<long> rss;
  double game_seconds = 0, wall_seconds = 0;
  for (int run = 0; run < repeat; ++run) {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> frame;
    if (render) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
      renderer = SDL_CreateSoftwareRenderer(surface);
      frame = std::make_unique<FrameRenderer>(renderer);
    }
    {
      GameSession session;
      if (!session.ok()) {
        std::fprintf(stderr, "playthrough: %s\n", session.error().c_str());
        return 1;
      }
      World& w = session.world();
      auto* main = w.findComponent<MainProcessCode>();
      auto* connection = w.findComponent<ConnectionCode>();
      bool parsed_seen = false;
      int texts_before = 0;
      double waited_before = 0;
      uint64_t shown = 0;
      // As the window does before each frame's logic; it counts there in the first frame's step.
      double named_ms = 0;
      if (frame) {
        const double t0 = threadCpuMs();
        frame->expectNamed(w);
        named_ms = threadCpuMs() - t0;
      }
      const auto began = Clock::now();
      const bool ok = session.run(script, [&] {
        Frame f;
        f.step_ms = session.lastStepMs() + named_ms;
        named_ms = 0;
        if (frame) {
          // As the window does: an unchanged frame costs its signature, not a drawing.
          // Waiting for a worker's decode is part of the frame, though not this thread's work.
          const double t0 = threadCpuMs() + frame->stats().decode_wait_ms;
          const uint64_t signature = frame->prepare(w, {0, 0, 540, 960});
          if (signature != shown) {
            frame->drawPrepared();
            uint32_t px;
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
            shown = signature;
            f.drawn = true;
          }
          f.draw_ms = threadCpuMs() + frame->stats().decode_wait_ms - t0;
          if (slow > 0 && f.draw_ms > slow)
            std::fprintf(stderr,
                         "slow frame %zu state %d: %.1f ms (%.1f waiting for decodes), texts made "
                         "%d, calls %d, triangles %d\n",
                         frames.size() + 1, main ? main->main_state : 0, f.draw_ms,
                         frame->stats().decode_wait_ms - waited_before,
                         frame->stats().texts_rasterised - texts_before, frame->stats().draw_calls,
                         frame->stats().triangles);
          texts_before = frame->stats().texts_rasterised;
          waited_before = frame->stats().decode_wait_ms;
        }
        if (main) {
          f.main_state = main->main_state;
          f.change_state = main->change_state;
        }
        if (connection) f.connection = connection->connection_status;
        // The frame whose routine parsed the document logs its text first.
        if (!parsed_seen && w.log().contains("--->")) {
          parsed_seen = true;
          f.parsed = true;
        }
        if (run == 0) frames.push_back(f);
      });
      if (!ok) {
        std::fprintf(stderr, "playthrough: %s\n", session.error().c_str());
        return 1;
      }
      if (run == 0) {
        wall_seconds = std::chrono::duration<double>(Clock::now() - began).count();
        game_seconds = w.time().time;
      }
    }
    frame.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
#ifdef __GLIBC__
    // The world's teardown frees thousands of small blocks; glibc keeps their pages for reuse
    // until trimmed, which a player's second playthrough (no teardown) never leaves behind.
    malloc_trim(0);
#endif
    rss.push_back(residentKb());
  }

  // The histogram of whole frames (logic and drawing), in milliseconds.
  const double edges[] = {1, 2, 4, 8, 16.7};
  std::vector<long> bins(6, 0);
  double worst = 0;
  size_t worst_at = 0;
  double play_sum = 0, all_sum = 0;
  std::vector<double> play;
  for (size_t i = 0; i < frames.size(); ++i) {
    const double t = frames[i].step_ms + frames[i].draw_ms;
    size_t b = 0;
    while (b < 5 && t >= edges[b]) ++b;
    ++bins[b];
    if (t > worst) {
      worst = t;
      worst_at = i;
    }
    all_sum += frames[i].step_ms;
    if (frames[i].main_state == MainProcessCode::STATE_PLAY && frames[i].change_state == 0) {
      play_sum += frames[i].step_ms;
      play.push_back(frames[i].step_ms);
    }
  }
  std::sort(play.begin(), play.end());
  double master = 0;
  for (const Frame& f : frames)
    if (f.parsed) master = f.step_ms + f.draw_ms;

  std::printf("{\"frames\": %zu, \"game_seconds\": %.3f, \"wall_seconds\": %.3f, \"render\": %s,\n",
              frames.size(), game_seconds, wall_seconds, render ? "true" : "false");
  std::printf(
      " \"histogram_ms\": {\"<1\": %ld, \"1-2\": %ld, \"2-4\": %ld, \"4-8\": %ld, "
      "\"8-16.7\": %ld, \">=16.7\": %ld},\n",
      bins[0], bins[1], bins[2], bins[3], bins[4], bins[5]);
  long drawn = 0;
  for (const Frame& f : frames) drawn += f.drawn;
  std::printf(" \"frames_drawn\": %ld,\n", drawn);
  std::printf(" \"worst_ms\": %.3f, \"worst_frame\": %zu, \"worst_state\": %d,\n", worst,
              worst_at + 1, frames.empty() ? 0 : frames[worst_at].main_state);
  std::printf(" \"master_data_frame_ms\": %.3f,\n", master);
  std::printf(
      " \"logic_mean_us\": %.3f, \"logic_play_mean_us\": %.3f, \"logic_play_p99_us\": %.3f,\n",
      frames.empty() ? 0 : 1000 * all_sum / frames.size(),
      play.empty() ? 0 : 1000 * play_sum / play.size(),
      play.empty() ? 0 : 1000 * play[play.size() * 99 / 100]);
  std::printf(" \"scene_changes\": [");
  const std::vector<Change> changes = sceneChanges(frames);
  for (size_t k = 0; k < changes.size(); ++k) {
    const Change& c = changes[k];
    double cw = 0;
    size_t cw_at = c.begin;
    for (size_t i = c.begin; i < c.end; ++i)
      if (frames[i].step_ms + frames[i].draw_ms > cw) {
        cw = frames[i].step_ms + frames[i].draw_ms;
        cw_at = i;
      }
    std::printf(
        "%s\n  {\"from\": %d, \"to\": %d, \"frame\": %zu, \"worst_ms\": %.3f, "
        "\"worst_offset\": %d}",
        k ? "," : "", c.from, c.to, c.at + 1, cw, static_cast<int>(cw_at) - static_cast<int>(c.at));
  }
  std::printf("],\n \"slowest\": [");
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t top = std::min<size_t>(12, order.size());
  std::partial_sort(
      order.begin(), order.begin() + static_cast<long>(top), order.end(), [&](size_t a, size_t b) {
        return frames[a].step_ms + frames[a].draw_ms > frames[b].step_ms + frames[b].draw_ms;
      });
  for (size_t k = 0; k < top; ++k) {
    const Frame& f = frames[order[k]];
    std::printf("%s\n  {\"frame\": %zu, \"state\": %d, \"step_ms\": %.3f, \"draw_ms\": %.3f}",
                k ? "," : "", order[k] + 1, f.main_state, f.step_ms, f.draw_ms);
  }
  std::printf("],\n \"rss_kb\": [");
  for (size_t i = 0; i < rss.size(); ++i) std::printf("%s%ld", i ? ", " : "", rss[i]);
  std::printf("]}\n");
  return 0;
}
