// The cross-promotion image the local data server hands out: a small poster drawn in code (a heart
// with a clinic cross on a card, and a play button), encoded as PNG.
#pragma once

#include <string>

namespace sorvane::devserver {

constexpr int kAdImageWidth = 400;
constexpr int kAdImageHeight = 600;

std::string makeAdImagePng();  // the PNG file's bytes; empty if encoding failed

}  // namespace sorvane::devserver
