// The cross-promotion image the local data server hands out: the poster tools/gen_art.py draws
// with the rest of the art (the promoted game's name, a line about it, a play button), read from
// the assets folder.
#pragma once

#include <string>

namespace sorvane::devserver {

constexpr int kAdImageWidth = 400;
constexpr int kAdImageHeight = 600;
constexpr const char* kAdImageFile = "Server/cross_promotion.png";  // in the assets folder

// The PNG file's bytes; empty when it cannot be read (why says so).
std::string readAdImagePng(const std::string& assets_dir, std::string* why = nullptr);

}  // namespace sorvane::devserver
