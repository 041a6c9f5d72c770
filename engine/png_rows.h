// Decodes a PNG held in memory a few rows at a time, so a large downloaded picture is spread over
// several frames instead of stalling one. The pixels and refusals are those of decodePng().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace sorvane {

class PngRows {
 public:
  enum class State { Reading, Done, Failed };

  PngRows(std::vector<uint8_t> bytes, int max_w, int max_h);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Decodes about `pixels` more pixels (whole rows, at least one).
  State step(size_t pixels);
  State state() const { return state_; }
  std::shared_ptr<Texture> take() { return std::move(texture_); }
  const std::string& error() const { return error_; }

  struct Io;  // libpng's handles and read position (png_rows.cpp)

 private:
  bool begin();             // the header; false: decode the whole file at once
  void whole();             // decodePng in one go, for what rows are not read for
  bool rows(size_t count);  // false on a libpng error

  std::vector<uint8_t> bytes_;
  int max_w_, max_h_;
  State state_ = State::Reading;
  bool begun_ = false;
  std::unique_ptr<Io> io_;
  std::shared_ptr<Texture> texture_;
  int row_ = 0;
  std::string error_;
};

}  // namespace sorvane
