#include "tools/devserver/ad_image.h"

#include <fstream>
#include <iterator>

namespace sorvane::devserver {

std::string readAdImagePng(const std::string& assets_dir, std::string* why) {
  const std::string path = assets_dir + "/" + kAdImageFile;
  std::ifstream in(path, std::ios::binary);
  std::string png;
  if (in) png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (in.bad() || png.compare(0, 8, kSignature, 8) != 0) {
    if (why) *why = path + " is missing or not a PNG file";
    return {};
  }
  return png;
}

}  // namespace sorvane::devserver
