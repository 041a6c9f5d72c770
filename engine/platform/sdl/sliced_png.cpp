/*
 * Holds a whole PNG file in memory and decodes it in slices. The constructor reads the file and
 * checks its signature, then step() hands the next bytes to libpng through feed(). Inside that
 * call libpng calls back info() once the header is known, row() with finished rows and end() after
 * the last chunk, and these fill in the size, the pixels and the state. Once the state has left
 * Reading, step() only returns it.
 */
#include "engine/platform/sdl/sliced_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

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
    // Checked before pixel memory is taken: at 16384 a side, the largest picture let through needs
    // 1 GiB.
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE ||
        w == 0 || h == 0 || w > 16384 || h > 16384) {
      self.state_ = SlicedPng::State::Unsupported;
      png_process_data_pause(png, 0);
      return;
    }
    // libpng needs this call inside the info callback to set up its row buffers before rows
    // arrive.
    png_read_update_info(png, info);
    self.width_ = static_cast<int>(w);
    self.height_ = static_cast<int>(h);
    self.pixels_.assign(static_cast<size_t>(w) * h, 0);
  }

  static void row(png_structp png, png_bytep data, png_uint_32 y, int) {
    SlicedPng& self = of(png);
    if (!data || y >= static_cast<png_uint_32>(self.height_)) return;
    Uint32* out = self.pixels_.data() + static_cast<size_t>(y) * self.width_;
    // ANDs the row's alphas together, so it stays 0xff only if each one is 0xff; a single 0xfe
    // clears opaque_.
    Uint32 alpha = 0xff;
    for (int x = 0; x < self.width_; ++x, data += 4) {
      // File bytes 10 20 30 ff (R, G, B, A) become 0xff102030.
      out[x] = static_cast<Uint32>(data[3]) << 24 | static_cast<Uint32>(data[0]) << 16 |
               static_cast<Uint32>(data[1]) << 8 | data[2];
      alpha &= data[3];
    }
    if (alpha != 0xff) self.opaque_ = false;
  }

  static void end(png_structp png, png_infop) {
    SlicedPng& self = of(png);
    if (self.state_ == SlicedPng::State::Reading) self.state_ = SlicedPng::State::Done;
  }
};

SlicedPng::SlicedPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves bytes_ empty and fails here too; the size test keeps
  // png_sig_cmp within the buffer.
  if (bytes_.size() < 8 || png_sig_cmp(bytes_.data(), 0, 8) != 0) {
    state_ = State::Failed;
    return;
  }
  // A bad file is reported by whoever draws it; libpng only gives up, quietly.
  png_structp png = png_create_read_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_ = png;
  info_ = info;
  if (!info) {
    state_ = State::Failed;
    return;
  }
  // libpng keeps this address for the callbacks, so the object must stay where it was built.
  png_set_progressive_read_fn(png, this, &SlicedPngCallbacks::info, &SlicedPngCallbacks::row,
                              &SlicedPngCallbacks::end);
}

SlicedPng::~SlicedPng() {
  png_structp png = static_cast<png_structp>(png_);
  png_infop info = static_cast<png_infop>(info_);
  if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
}

// Kept apart so that nothing with a destructor lives in the frame libpng may jump back to.
bool SlicedPng::feed(size_t from, size_t count) {
  png_structp png = static_cast<png_structp>(png_);
  png_infop info = static_cast<png_infop>(info_);
  // Set again for each slice, because a jump target is valid only while the function that set it
  // is still running.
  if (setjmp(png_jmpbuf(png))) return false;
  png_process_data(png, info, bytes_.data() + from, count);
  return true;
}

SlicedPng::State SlicedPng::step(size_t bytes) {
  if (state_ != State::Reading) return state_;
  // At least one byte, so step(0) still advances, and no more than is left: with 90 of 100 bytes
  // fed, step(64) feeds 10.
  const size_t count = std::min(std::max<size_t>(bytes, 1), bytes_.size() - fed_);
  if (count == 0 || !feed(fed_, count)) {
    state_ = State::Failed;  // a file that ends before its picture does, or bad data
    return state_;
  }
  fed_ += count;
  // The last byte is in but end() never ran, so the file is cut short. Done and Unsupported are
  // left as they are.
  if (state_ == State::Reading && fed_ == bytes_.size()) state_ = State::Failed;
  return state_;
}

std::vector<Uint32> SlicedPng::take() {
  if (state_ != State::Done) return {};
  return std::move(pixels_);
}

}  // namespace sorvane
