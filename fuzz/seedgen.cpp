// Writes the seeds that are made rather than copied: store files through the store's own writer
// (whole files, and bare bodies for the checksummed mode of fuzz_store) and small PNGs in each
// colour type libpng writes. Usage: fuzz_seedgen CORPUS_DIR (normally fuzz/corpus).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <png.h>

#include "engine/store.h"

namespace fs = std::filesystem;
using sorvane::KeyValueStore;
using StoreValues = std::map<std::string, std::variant<int, float>, std::less<>>;

namespace {

// Binary mode keeps the bytes exactly as given, and truncation lets a second run replace the seeds
// of the first. A folder that cannot be made throws from create_directories, while a file that
// cannot be opened gives false.
bool write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// A w x h picture in the given libpng format, with a few distinct colours so a colour map fits.
std::string png(int w, int h, png_uint_32 format) {
  // libpng's simplified API needs the struct zeroed and its version set before any other use.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  // Sizes the colour map: four entries take 16 bytes for RGBA and 12 for RGB.
  image.colormap_entries = 4;
  // Reads width, height and format, so it must follow their assignment. Linear formats take two
  // bytes per channel: 3 x 2 RGBA gives 48 bytes.
  const size_t bytes = PNG_IMAGE_SIZE(image);
  std::vector<uint8_t> pixels(bytes);
  for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>((i * 37) % 251);
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = static_cast<uint8_t>(i * 29);
  // Palette pixels are indexes, so each must stay below the four entries declared above; a raw 37
  // becomes 1.
  if (format & PNG_FORMAT_FLAG_COLORMAP)
    for (auto& p : pixels) p %= 4;
  png_alloc_size_t size = 0;
  const void* map = (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr;
  // With no buffer this call only reports the size needed, and the second one writes. The zero
  // before the pixels keeps 16-bit formats from being reduced to 8 bits; the zero after them means
  // tightly packed rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map)) return {};
  // The second call sets size to the bytes it really wrote, so the string is cut to match.
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seedgen CORPUS_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  bool ok = true;

  // The sets go from no entries at all to int limits, a subnormal, negative zero and infinity,
  // then keys that are empty or hold a tab, newline or backslash.
  const std::vector<std::pair<const char*, StoreValues>> stores = {
      {"empty", {}},
      {"one_int", {{"main_state", 3}}},
      {"one_float", {{"bgm_volume", 0.75f}}},
      {"game_save",
       {{"data_step0", 2},
        {"data_step1", 0},
        {"clear_count", 17},
        {"se_volume", 1.0f},
        {"last_play", 1.5e9f}}},
      {"edges",
       {{"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"tiny", 1e-40f},
        {"neg", -0.0f},
        {"inf", INFINITY}}},
      {"escaped_keys", {{"tab\there", 1}, {"new\nline", 2}, {"back\\slash", 3}, {"", 4}}},
  };
  for (const auto& [name, values] : stores) {
    const std::string file = KeyValueStore::serialize(values);
    // Keeps what lies between the header line and the trailer, which withTrailer in fuzz_store
    // puts back. Searching for "end " from the back passes over any key containing it. With the
    // newline at 15 and the trailer at 30, the body starts at 16 and is 14 long.
    const std::string body =
        file.substr(file.find('\n') + 1, file.rfind("end ") - file.find('\n') - 1);
    // The write comes before "&& ok", so one failed seed does not stop the later ones from being
    // tried.
    ok = write(out / "store" / (std::string(name) + ".store"), file) && ok;
    if (!body.empty()) ok = write(out / "store" / (std::string(name) + ".body"), body) && ok;
  }

  const std::vector<std::tuple<const char*, int, int, png_uint_32>> pngs = {
      {"rgba_1x1", 1, 1, PNG_FORMAT_RGBA},
      {"rgba_16x16", 16, 16, PNG_FORMAT_RGBA},
      {"rgb_7x3", 7, 3, PNG_FORMAT_RGB},
      {"gray_5x9", 5, 9, PNG_FORMAT_GRAY},
      {"gray_alpha_4x4", 4, 4, PNG_FORMAT_GA},
      {"rgba16_3x2", 3, 2, PNG_FORMAT_LINEAR_RGB_ALPHA},
      {"gray16_2x2", 2, 2, PNG_FORMAT_LINEAR_Y},
      {"palette_8x8", 8, 8, PNG_FORMAT_RGBA_COLORMAP},
      {"palette_rgb_31x1", 31, 1, PNG_FORMAT_RGB_COLORMAP},
  };
  for (const auto& [name, w, h, format] : pngs) {
    const std::string bytes = png(w, h, format);
    // An empty string means libpng refused the picture; it counts as a failure and no file is
    // made.
    ok = !bytes.empty() && write(out / "png" / (std::string(name) + ".png"), bytes) && ok;
  }
  if (!ok) std::fprintf(stderr, "fuzz_seedgen: could not write every seed under %s\n", argv[1]);
  return ok ? 0 : 1;
}
