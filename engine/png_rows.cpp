#include "engine/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace sorvane {

struct PngRows::Io {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::vector<uint8_t>* bytes = nullptr;
  size_t at = 0;
};

namespace {

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* io = static_cast<PngRows::Io*>(png_get_io_ptr(png));
  if (n > io->bytes->size() - io->at) png_error(png, "read past the end");
  std::memcpy(out, io->bytes->data() + io->at, n);
  io->at += n;
}

// Errors end the row reading; the whole-file decoder then gives the reason in its own words.
void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows(std::vector<uint8_t> bytes, int max_w, int max_h)
    : bytes_(std::move(bytes)), max_w_(max_w), max_h_(max_h) {}

PngRows::~PngRows() {
  if (io_ && io_->png) png_destroy_read_struct(&io_->png, &io_->info, nullptr);
}

void PngRows::whole() {
  if (io_ && io_->png) png_destroy_read_struct(&io_->png, &io_->info, nullptr);
  io_.reset();
  texture_ = decodePng(bytes_, max_w_, max_h_, &error_);
  state_ = texture_ ? State::Done : State::Failed;
}

// Rows are read only for 8-bit truecolour without interlacing, transparency chunks or colour
// management other than plain sRGB: there they are the file's own bytes (an opaque alpha added to
// RGB), exactly what the whole-file decoder gives. Anything else, and every refusal, goes to that
// decoder.
bool PngRows::begin() {
  if (bytes_.size() < 8 || png_sig_cmp(bytes_.data(), 0, 8) != 0 || !pngChunksFitInFile(bytes_))
    return false;
  io_ = std::make_unique<Io>();
  io_->bytes = &bytes_;
  io_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!io_->png) return false;
  io_->info = png_create_info_struct(io_->png);
  if (!io_->info) return false;
  Io* io = io_.get();
  if (setjmp(png_jmpbuf(io->png))) return false;
  png_set_read_fn(io->png, io, readBytes);
  png_read_info(io->png, io->info);
  const png_uint_32 w = png_get_image_width(io->png, io->info),
                    h = png_get_image_height(io->png, io->info);
  const int colour = png_get_color_type(io->png, io->info);
  if (png_get_bit_depth(io->png, io->info) != 8 ||
      (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
      png_get_interlace_type(io->png, io->info) != PNG_INTERLACE_NONE ||
      png_get_valid(io->png, io->info, PNG_INFO_tRNS | PNG_INFO_iCCP | PNG_INFO_sBIT) ||
      (!png_get_valid(io->png, io->info, PNG_INFO_sRGB) &&
       png_get_valid(io->png, io->info, PNG_INFO_gAMA | PNG_INFO_cHRM)))
    return false;
  if (w == 0 || h == 0 || w > static_cast<png_uint_32>(max_w_) ||
      h > static_cast<png_uint_32>(max_h_))
    return false;
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(io->png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(io->png, io->info);
  if (png_get_rowbytes(io->png, io->info) != static_cast<size_t>(w) * 4) return false;
  texture_ = std::make_shared<Texture>();
  texture_->width = static_cast<int>(w);
  texture_->height = static_cast<int>(h);
  texture_->rgba.resize(static_cast<size_t>(w) * h * 4);
  return true;
}

bool PngRows::rows(size_t count) {
  Io* io = io_.get();
  Texture* t = texture_.get();
  int row = row_;
  const int end = static_cast<int>(std::min<size_t>(static_cast<size_t>(t->height), row + count));
  if (setjmp(png_jmpbuf(io->png))) return false;
  for (; row < end; ++row)
    png_read_row(io->png, t->rgba.data() + static_cast<size_t>(row) * t->width * 4, nullptr);
  row_ = row;
  // The chunks after the pixels are checked too, as the whole-file decoder checks them.
  if (row_ == t->height) png_read_end(io->png, nullptr);
  return true;
}

PngRows::State PngRows::step(size_t pixels) {
  if (state_ != State::Reading) return state_;
  if (!begun_) {
    begun_ = true;
    // The same checks as the whole-file decoder first, so a refused file says why in its words.
    if (!begin()) {
      texture_.reset();
      whole();
      return state_;
    }
  }
  const size_t count = std::max<size_t>(1, pixels / static_cast<size_t>(texture_->width));
  if (!rows(count)) {
    texture_.reset();
    whole();
    return state_;
  }
  if (row_ < texture_->height) return state_;
  png_destroy_read_struct(&io_->png, &io_->info, nullptr);
  io_.reset();
  state_ = State::Done;
  return state_;
}

}  // namespace sorvane
