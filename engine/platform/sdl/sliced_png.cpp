#include "engine/platform/sdl/sliced_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sorvane {

struct SlicedPngCallbacks {
  static SlicedPng& of(png_structp png) {
    return *static_cast<SlicedPng*>(png_get_progressive_ptr(png));
  }

  static void info(png_structp png, png_infop info) {
    SlicedPng& self = of(png);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE ||
        w == 0 || h == 0 || w > 16384 || h > 16384) {
      self.state_ = SlicedPng::State::Unsupported;
      png_process_data_pause(png, 0);
      return;
    }
    png_read_update_info(png, info);
    self.surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                                   SDL_PIXELFORMAT_RGBA32);
    if (!self.surface_) {
      self.state_ = SlicedPng::State::Failed;
      png_process_data_pause(png, 0);
    }
  }

  static void row(png_structp png, png_bytep data, png_uint_32 y, int) {
    SlicedPng& self = of(png);
    if (!data || !self.surface_ || y >= static_cast<png_uint_32>(self.surface_->h)) return;
    std::memcpy(static_cast<uint8_t*>(self.surface_->pixels) + y * self.surface_->pitch, data,
                static_cast<size_t>(self.surface_->w) * 4);
  }

  static void end(png_structp png, png_infop) {
    SlicedPng& self = of(png);
    if (self.state_ == SlicedPng::State::Reading) self.state_ = SlicedPng::State::Done;
  }
};

SlicedPng::SlicedPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes_.size() < 8 || png_sig_cmp(bytes_.data(), 0, 8) != 0) {
    state_ = State::Failed;
    return;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_ = png;
  info_ = info;
  if (!info) {
    state_ = State::Failed;
    return;
  }
  png_set_progressive_read_fn(png, this, &SlicedPngCallbacks::info, &SlicedPngCallbacks::row,
                              &SlicedPngCallbacks::end);
}

SlicedPng::~SlicedPng() {
  png_structp png = static_cast<png_structp>(png_);
  png_infop info = static_cast<png_infop>(info_);
  if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (surface_) SDL_FreeSurface(surface_);
}

// Kept apart so that nothing with a destructor lives in the frame libpng may jump back to.
bool SlicedPng::feed(size_t from, size_t count) {
  png_structp png = static_cast<png_structp>(png_);
  png_infop info = static_cast<png_infop>(info_);
  if (setjmp(png_jmpbuf(png))) return false;
  png_process_data(png, info, bytes_.data() + from, count);
  return true;
}

SlicedPng::State SlicedPng::step(size_t bytes) {
  if (state_ != State::Reading) return state_;
  const size_t count = std::min(std::max<size_t>(bytes, 1), bytes_.size() - fed_);
  if (count == 0 || !feed(fed_, count)) {
    state_ = State::Failed;  // a file that ends before its picture does, or bad data
    return state_;
  }
  fed_ += count;
  if (state_ == State::Reading && fed_ == bytes_.size()) state_ = State::Failed;
  return state_;
}

SDL_Surface* SlicedPng::take() {
  if (state_ != State::Done) return nullptr;
  SDL_Surface* s = surface_;
  surface_ = nullptr;
  return s;
}

}  // namespace sorvane
