// A decoded picture in memory (8-bit RGBA, rows top to bottom), and PNG reading and writing, so
// the headless side knows image sizes and pixels without a renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  // The pixel at (x, y) as 0xRRGGBBAA; 0 outside the picture.
  uint32_t pixel(int x, int y) const;
};

// Decodes PNG bytes; null (with the reason in *why when given) when the bytes are not a PNG or
// the picture is larger than max_w x max_h.
std::shared_ptr<Texture> decodePng(const std::vector<uint8_t>& bytes, int max_w, int max_h,
                                   std::string* why = nullptr);

// Encodes as PNG; empty on failure.
std::vector<uint8_t> encodePng(const Texture& texture);

// Writes the PNG file; false when it cannot be written.
bool writePng(const Texture& texture, const std::string& path);

}  // namespace sorvane
