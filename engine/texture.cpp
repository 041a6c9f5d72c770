/*
 * Converts between PNG data and 8-bit RGBA pixels through libpng's simplified image API. Decoding
 * goes from cheap checks to costly ones: signature, chunk lengths, picture size, and only then the
 * pixel buffer. Encoding works in memory, and writePng() puts the finished bytes in a file.
 */
#include "engine/texture.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace sorvane {

namespace {

// libpng sizes a text chunk's buffer from the length in its header before reading the data, so a
// few bytes could ask for 2 GB; a chunk that claims more bytes than the file holds is refused here.
bool chunksFitInFile(const std::vector<uint8_t>& b) {
  // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, its data and a
  // 4-byte checksum, so the step is 12 + len: a 13-byte chunk at 8 leads to 33.
  for (size_t i = 8; i + 8 <= b.size();) {
    const size_t len = (size_t{b[i]} << 24) | (size_t{b[i + 1]} << 16) | (size_t{b[i + 2]} << 8) |
                       size_t{b[i + 3]};
    // The loop condition guarantees i + 8 <= size, so this subtraction cannot wrap around.
    if (len > b.size() - i - 8) return false;
    if (std::memcmp(&b[i + 4], "IEND", 4) == 0) break;
    i += 12 + len;
  }
  return true;
}

}  // namespace

uint32_t Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // The cast comes before the multiplication, so the offset is computed in size_t and a large
  // picture does not overflow int.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::shared_ptr<Texture> decodePng(const std::vector<uint8_t>& bytes, int max_w, int max_h,
                                   std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return std::shared_ptr<Texture>();
  };
  // The length is tested first because png_sig_cmp() reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG");
  if (!chunksFitInFile(bytes)) return fail("bad PNG: a chunk runs past the end of the file");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return fail(std::string("bad PNG: ") + image.message);
  // The header is read; refuse oversized pictures before allocating their pixels.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(max_w) ||
      image.height > static_cast<png_uint_32>(max_h)) {
    // A successful begin holds libpng state that finish would release; leaving in between has to
    // free it.
    png_image_free(&image);
    return fail("PNG is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                ", more than " + std::to_string(max_w) + "x" + std::to_string(max_h));
  }
  // Asks libpng to convert grey, palette or 16-bit input to RGBA. It must be set before
  // PNG_IMAGE_SIZE, which works from the format.
  image.format = PNG_FORMAT_RGBA;
  auto tex = std::make_shared<Texture>();
  tex->width = static_cast<int>(image.width);
  tex->height = static_cast<int>(image.height);
  tex->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), 0, nullptr)) {
    std::string msg = image.message;
    png_image_free(&image);
    return fail("bad PNG: " + msg);
  }
  return tex;
}

std::vector<uint8_t> encodePng(const Texture& texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() != static_cast<size_t>(texture.width) * texture.height * 4)
    return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width);
  image.height = static_cast<png_uint_32>(texture.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call does the writing.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, texture.rgba.data(), 0, nullptr))
    return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, texture.rgba.data(), 0, nullptr))
    return {};
  // The second call stores the byte count it really used in size.
  out.resize(size);
  return out;
}

bool writePng(const Texture& texture, const std::string& path) {
  // Encoding comes before fopen(), so a texture that cannot be encoded does not truncate an
  // existing file.
  std::vector<uint8_t> bytes = encodePng(texture);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() is called first so the file is closed even after a short write, and buffered data
  // that fails to flush counts as an error.
  return std::fclose(f) == 0 && ok;
}

}  // namespace sorvane
