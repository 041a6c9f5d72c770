// Texts fitted to their boxes: wrapped, then shrunk to the smallest size, then cut with an
// ellipsis and one content warning; never larger than the box.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/platform/sdl/text_fit.h"
#include "engine/platform/sdl/text_layout.h"

namespace sorvane {
namespace {

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fonts.ok()) GTEST_SKIP() << "no font";
    style.px = 30;
    style.face.bold = true;
  }
  FontLibrary fonts;
  TextStyle style;
};

TEST_F(TextFit, ShrinksWrapsOrCutsToStayInsideItsBox) {
  const TextExtent whole = measureText(fonts, "Horace Bramble", style);
  struct Case {
    const char* what;
    std::string text;
    int box_w, box_h, wrap;
    bool shrinks, cut;
  } cases[] = {
      {"fits as it is", "Horace Bramble", whole.w + 4, whole.h + 4, 0, false, false},
      {"a little too wide: smaller", "Horace Bramble", whole.w * 85 / 100, whole.h, 0, true, false},
      {"wraps onto a second line first", "Horace Bramble", whole.w * 70 / 100, whole.h * 5 / 2,
       whole.w * 70 / 100, false, false},
      {"far too long: cut", std::string(60, 'W'), whole.w, whole.h, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle s = style;
    s.wrap_width = c.wrap;
    const FittedText f = fitText(fonts, c.text, s, c.box_w, c.box_h, 21);
    EXPECT_EQ(f.px < style.px, c.shrinks) << f.px;
    EXPECT_GE(f.px, 21);
    EXPECT_EQ(f.cut, c.cut);
    if (c.cut) {
      EXPECT_EQ(f.text.substr(f.text.size() - 3), "\u2026");
    }
    s.px = f.px;
    const TextExtent drawn = measureText(fonts, f.text, s);
    EXPECT_LE(drawn.w, c.box_w);
    EXPECT_LE(drawn.h, c.box_h);
  }
}

TEST_F(TextFit, ACutTextIsLoggedOnceAsAContentWarning) {
  Log log;
  log.setEcho(false);
  TextFitter fitter(fonts);
  const std::string hint(200, 'x');
  for (int frame = 0; frame < 3; ++frame) fitter.fit(hint, style, 120, 40, 20, &log, nullptr);
  fitter.fit("Poppy", style, 300, 60, 20, &log, nullptr);
  int warnings = 0;
  for (const Log::Line& l : log.lines())
    warnings += l.text.rfind("content warning: ", 0) == 0 && l.level == Log::Level::Warning;
  EXPECT_EQ(warnings, 1);
}

TEST_F(TextFit, AGrowingPopupsTextIsMeasuredOnceAndKeepsItsShareOfTheSize) {
  TextFitter fitter(fonts);
  const TextExtent whole = measureText(fonts, "Horace Bramble", style);
  const float box_w = whole.w * 0.85f, box_h = static_cast<float>(whole.h);
  int settled = 0;
  for (float scale = 0.2f; scale <= 1.0f; scale += 0.05f) {
    const ScaledFit f =
        fitAtScale(fitter, "Horace Bramble", style, box_w, box_h, 21, scale, nullptr, nullptr);
    EXPECT_LT(f.px, static_cast<int>(style.px * scale + 0.5f) + 1);
    settled = f.px;
  }
  EXPECT_EQ(fitter.size(), 1u);
  const FittedText direct =
      fitText(fonts, "Horace Bramble", style, static_cast<int>(box_w), static_cast<int>(box_h), 21);
  EXPECT_NEAR(settled, direct.px, 1);
}

}  // namespace
}  // namespace sorvane
