// A PNG decoded a few rows at a time: the same pixels and the same refusals as decoding it whole,
// spread over several steps when asked for small slices.
#include <gtest/gtest.h>

#include "engine/png_rows.h"
#include "engine/texture.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/ad_image.h"
#endif

namespace sorvane {
namespace {

Texture gradient(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.rgba.insert(t.rgba.end(), {static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 5),
                                   static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x)});
  return t;
}

// Steps of `slice` pixels until it ends; the number of steps taken in *steps.
std::shared_ptr<Texture> readInSlices(const std::vector<uint8_t>& bytes, size_t slice, int max,
                                      std::string* why, int* steps) {
  PngRows rows(bytes, max, max);
  *steps = 1;
  while (rows.step(slice) == PngRows::State::Reading) ++*steps;
  *why = rows.error();
  return rows.take();
}

TEST(PngRows, GivesThePixelsOfTheWholeFileDecoder) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"rgba", encodePng(gradient(23, 17))},
  };
#ifdef SORVANE_HAVE_DEVSERVER
  const std::string ad = devserver::makeAdImagePng();  // RGB: an opaque alpha is added
  files.push_back({"rgb", std::vector<uint8_t>(ad.begin(), ad.end())});
#endif
  for (const auto& [what, bytes] : files) {
    auto whole = decodePng(bytes, 2048, 2048);
    ASSERT_TRUE(whole) << what;
    std::string why;
    int steps = 0;
    auto sliced = readInSlices(bytes, 1, 2048, &why, &steps);
    ASSERT_TRUE(sliced) << what << ": " << why;
    EXPECT_EQ(sliced->width, whole->width) << what;
    EXPECT_EQ(sliced->height, whole->height) << what;
    EXPECT_EQ(sliced->rgba, whole->rgba) << what;
    EXPECT_EQ(steps, whole->height) << what;  // a row a step at the least
  }
}

TEST(PngRows, RefusesAsTheWholeFileDecoderDoes) {
  const std::vector<uint8_t> png = encodePng(gradient(23, 17));
  std::vector<uint8_t> bad_crc = png;
  bad_crc[bad_crc.size() - 30] ^= 0x55;  // inside the pixel data
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int max;
  } cases[] = {
      {"empty", {}, 64},
      {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'}, 64},
      {"truncated", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), 64},
      {"too large", png, 16},
      {"damaged", bad_crc, 64},
  };
  for (const auto& c : cases) {
    std::string whole_why, why;
    const bool whole = decodePng(c.bytes, c.max, c.max, &whole_why) != nullptr;
    int steps = 0;
    const bool sliced = readInSlices(c.bytes, 64, c.max, &why, &steps) != nullptr;
    EXPECT_EQ(sliced, whole) << c.what;
    EXPECT_EQ(why, whole_why) << c.what;
  }
}

}  // namespace
}  // namespace sorvane
