// Rasterised strings, keyed by the text and everything that shapes its pixels, so an unchanged
// text is rasterised once and drawn from the cache every later frame. The rasters share a few
// atlas pages (each with a white texel shapes can draw from), so a frame's texts, and the shapes
// between them, draw in one batch.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/text_layout.h"

namespace sorvane {

struct TextImage {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;   // pixels
  int px = 0, wrap_width = 0;  // of the style it was made with
  SDL_FRect uv{0, 0, 1, 1};    // the raster's rectangle in the texture, 0 to 1
};

// One copy of a raster in a layered raster: whole pixels from the last layer's place, tinted.
struct TextLayer {
  int dx = 0, dy = 0;
  SDL_Color colour{255, 255, 255, 255};
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text's raster, made on first use; null for empty text or when no font opens.
  // With stretch given, a text whose size changes every frame (a popup scaling in) gets the
  // raster of another size, to be drawn stretched by *stretch, instead of a new raster each
  // frame; a size asked for two frames running is rasterised.
  const TextImage* get(const std::string& text, const TextStyle& style, float* stretch = nullptr);
  // The text's raster drawn once per layer, first layer lowest, over one another as the
  // renderer would blend them, in one raster; its top-left is the layers' top-left. It is drawn
  // untinted.
  const TextImage* getLayered(const std::string& text, const TextStyle& style,
                              const std::vector<TextLayer>& layers);
  // Ends the frame: over budget, the least recently drawn pages and textures are let go.
  void endFrame();
  // Where a page's white texel is; false for a texture that is not a page.
  bool whiteOf(SDL_Texture* texture, SDL_FPoint* uv) const;

  int rasterised() const { return rasterised_; }  // strings rasterised so far
  size_t bytes() const { return bytes_; }
  int released() const { return released_; }  // pages and textures let go so far
  size_t size() const { return entries_.size(); }

 private:
  struct Shelf {
    int y, h, x;  // a row of rasters of about one height, filled from the left
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int bottom = 0;  // below the last shelf
    uint64_t last_used = 0;
  };
  struct Entry {
    TextImage image;
    int page = 0;      // 0: a texture of its own (a raster too big for a page)
    size_t bytes = 0;  // of a texture of its own
    uint64_t last_used = 0;
  };
  static constexpr size_t kBudget = 12u << 20;  // bytes of texture memory kept for text
  static constexpr int kWhiteSide = 3;          // the white block in each page's corner

  void touch(Entry& e);
  Entry& make(const std::string& key, SDL_Surface* s, const TextStyle& style);  // frees s
  // Puts the raster in a page (a pixel of its edge repeated around it); false when it fits none.
  bool pack(SDL_Surface* s, Entry& e);
  bool placeIn(Page& page, int w, int h, SDL_Point& at);
  int newPage();  // its id, or 0
  void dropPage(int id);
  void dropEntry(const std::string& key);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  int page_side_ = 1024;
  std::map<int, Page> pages_;  // by id
  int next_page_ = 1;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, std::string> sizes_;  // key less the size -> a key with it
  std::unordered_map<std::string, uint64_t> asked_;     // sizes stood in for -> frame asked
  uint64_t frame_ = 1;
  size_t bytes_ = 0;
  int rasterised_ = 0;
  int released_ = 0;
};

}  // namespace sorvane
