// A frame kept between frames and drawn again only where it changed shows the same pixels as the
// frame drawn whole, frame after frame, over the screens a player passes: the title's bobbing
// logo and patients, the fade to the character select, a popup sliding in over it, and play with
// the note scrolled open.
#include <gtest/gtest.h>

#include "screens_fixture.h"

#ifdef SORVANE_HAVE_SDL
#include <algorithm>
#include <string>

#include "engine/platform/sdl/offscreen.h"
#include "engine/script.h"
#include "engine/texture.h"

namespace sorvane {
namespace {

TEST(KeptFrame, DrawsWhatAWholeFrameDraws) {
  test::Screens s;
  s.bootWithData();
  s.enter(s.main->introCode);
  // The window test's way through the screens, from the title on.
  const std::string all = test::readText(SORVANE_TEST_FIXTURES "/../window/shots.script");
  const ScriptParse script = parseScript(all.substr(all.find("wait 2\n")));
  ASSERT_EQ(script.error_line, 0) << script.error;
  int shots = 0;
  ScriptHooks hooks;
  hooks.screenshot = [&](const std::string&) {
    ++shots;
    return std::string();
  };
  ScriptRunner runner(script.commands, *s.tw, hooks);
  OffscreenRenderer kept, whole;
  kept.keepFrame(true);
  int compared = 0, frame = 0, differing = 0;
  for (;;) {
    const ScriptRunner::Status status = runner.advance();
    ASSERT_NE(status, ScriptRunner::Status::Failed) << runner.error();
    if (status == ScriptRunner::Status::Finished) break;
    s.frames(1);
    // Every few frames, as a window that leaves still frames undrawn would.
    if (++frame % 3 != 0) continue;
    std::string why;
    auto a = kept.render(*s.tw, 540, 960, &why);
    ASSERT_TRUE(a) << why;
    auto b = whole.render(*s.tw, 540, 960, &why);
    ASSERT_TRUE(b) << why;
    ++compared;
    if (a->rgba != b->rgba && ++differing <= 3) {
      int n = 0, x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
      for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
          if (a->pixel(x, y) != b->pixel(x, y)) {
            ++n;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
          }
      if (getenv("KEPT_DUMP")) {
        writePng(*a, "/tmp/kept_" + std::to_string(frame) + ".png");
        writePng(*b, "/tmp/whole_" + std::to_string(frame) + ".png");
      }
      ADD_FAILURE() << "frame " << frame << ": " << n << " pixels differ in [" << x0 << "," << y0
                    << " - " << x1 << "," << y1 << "]";
    }
  }
  EXPECT_EQ(shots, 4);
  EXPECT_GT(compared, 100);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace sorvane
#endif  // SORVANE_HAVE_SDL
