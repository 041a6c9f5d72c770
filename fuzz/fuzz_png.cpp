// The PNG decoder: any bytes decode or are refused with a reason, a decoded picture has the
// promised size within the limit, and it encodes and decodes back to the same pixels.
#include <cstdlib>

#include "engine/texture.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Smaller than the downloaded-image limit (2048): the limit is one comparison, and pictures
  // of 16 MB each would spend the run in memset.
  constexpr int kMax = 512;
  const std::vector<uint8_t> bytes(data, data + size);
  std::string why;
  auto tex = sorvane::decodePng(bytes, kMax, kMax, &why);
  if (!tex) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (tex->width <= 0 || tex->height <= 0 || tex->width > kMax || tex->height > kMax ||
      tex->rgba.size() != static_cast<size_t>(tex->width) * tex->height * 4)
    std::abort();
  (void)tex->pixel(tex->width - 1, tex->height - 1), (void)tex->pixel(-1, tex->height);
  auto back = sorvane::decodePng(sorvane::encodePng(*tex), kMax, kMax);
  if (!back || back->rgba != tex->rgba) std::abort();
  return 0;
}
