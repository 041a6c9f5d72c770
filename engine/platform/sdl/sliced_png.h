// A PNG file decoded a slice at a time into an SDL surface, so a large picture can be read ahead
// over several frames without one of them taking the whole decode. Only what the surface would
// hold unchanged from SDL_image (8-bit RGBA, not interlaced) is decoded here; anything else says
// so and is left to SDL_image.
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
  // The picture once Done (RGBA32, as SDL_image makes it); the caller frees it. Null otherwise.
  SDL_Surface* take();

 private:
  friend struct SlicedPngCallbacks;
  bool feed(size_t from, size_t count);  // false when libpng gave up on the data

  std::vector<uint8_t> bytes_;
  size_t fed_ = 0;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  SDL_Surface* surface_ = nullptr;
  State state_ = State::Reading;
};

}  // namespace sorvane
