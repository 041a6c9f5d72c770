// A PNG file decoded into 32-bit ARGB pixels with libpng's progressive reader, a slice at a time
// (the picture decoder's workers take it in large slices). Only 8-bit RGBA files
// that are not interlaced are decoded here (the pictures SDL_image reads unchanged); anything
// else says so and is left to SDL_image.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

class SlicedPng {
 public:
  enum class State { Reading, Done, Failed, Unsupported };

  explicit SlicedPng(const std::string& path);  // reads the file; nothing is decoded yet
  ~SlicedPng();
  SlicedPng(const SlicedPng&) = delete;
  SlicedPng& operator=(const SlicedPng&) = delete;

  // Decodes about bytes more of the file; the state after.
  State step(size_t bytes);
  State state() const { return state_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }  // no pixel read so far is transparent
  // The pixels once Done (SDL_PIXELFORMAT_ARGB8888, rows of width), moved out; empty otherwise.
  std::vector<Uint32> take();

 private:
  friend struct SlicedPngCallbacks;
  bool feed(size_t from, size_t count);  // false when libpng gave up on the data

  std::vector<uint8_t> bytes_;
  size_t fed_ = 0;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  std::vector<Uint32> pixels_;
  int width_ = 0, height_ = 0;
  bool opaque_ = true;
  State state_ = State::Reading;
};

}  // namespace sorvane
