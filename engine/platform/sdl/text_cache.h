// Textures of rasterised strings, keyed by the text and everything that shapes its pixels, so an
// unchanged text is rasterised once and drawn from its texture every later frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/platform/sdl/text_layout.h"

namespace sorvane {

struct TextImage {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;   // pixels
  int px = 0, wrap_width = 0;  // of the style it was made with
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text's texture, rasterised on first use; null for empty text or when no font opens.
  // With stretch given, a text whose size changes every frame (a popup scaling in) gets the
  // raster of another size, to be drawn stretched by *stretch, instead of a new raster each
  // frame; a size asked for two frames running is rasterised.
  const TextImage* get(const std::string& text, const TextStyle& style, float* stretch = nullptr);
  // Ends the frame: over budget, the least recently drawn textures are let go.
  void endFrame();

  int rasterised() const { return rasterised_; }  // strings rasterised so far
  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TextImage image;
    size_t bytes = 0;
    uint64_t last_used = 0;
  };
  static constexpr size_t kBudget = 4u << 20;  // bytes of texture memory kept for text

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, std::string> sizes_;  // key less the size -> a key with it
  std::unordered_map<std::string, uint64_t> asked_;     // sizes stood in for -> frame asked
  uint64_t frame_ = 1;
  size_t bytes_ = 0;
  int rasterised_ = 0;
};

}  // namespace sorvane
