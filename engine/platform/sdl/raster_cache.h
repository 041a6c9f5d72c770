// Shapes and scaled pictures drawn once into textures of their exact size, for SDL's software
// renderer: there every triangle and every scaled copy is costly per pixel, while a copy of an
// unscaled texture is the cheapest thing it draws. A shape or picture is rasterised once it has
// looked the same two frames running, so moving, growing and fading things stay triangles and
// never fill the cache; what is not asked for is let go over a memory budget.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/platform/sdl/freed_pages.h"
#include "engine/platform/sdl/geometry.h"

namespace sorvane {

struct Raster {
  SDL_Texture* texture = nullptr;
  SDL_Rect at{};  // where it goes on screen, whole pixels
  int rows = 0;   // above 0: the texture is a band of this many rows, repeated down the box
  // Of a shape's raster: the box (in its own pixels) that its middle columns and rows show in the
  // fill colour alone, measured across the middle `run` of them; empty when none was asked for.
  SDL_Rect inner{};
};

class RasterCache {
 public:
  explicit RasterCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // The outline filled (and edged, width > 0) as fillOutlined() draws it, in full colour; the
  // caller sets the alpha modulation. Empty texture: draw it as triangles this frame. At once:
  // made on first sight (small shapes that stand for a larger one).
  Raster shape(const Path& path, SDL_Color fill, SDL_Color outline, float width,
               bool at_once = false, int run = 0);
  // The picture scaled to the box (whole pixels; flipped on an axis when asked). An opaque
  // source (no alpha channel) gives an opaque copy. At once: made on first sight.
  Raster picture(SDL_Texture* source, SDL_FRect box, bool flip_x, bool flip_y,
                 bool at_once = false);
  // An opaque picture kept as pixels (XRGB8888 rows of w), scaled to the box (whole pixels;
  // mirrored on an axis when asked) in memory; known by the pixels' address, which forget()
  // takes as well. Kept from its first sight at once, else from its second frame in a row at
  // that size: before that it is scaled into one scratch texture, for this frame only.
  Raster scaled(const Uint32* pixels, int w, int h, SDL_FRect box, bool flip_x = false,
                bool flip_y = false, bool at_once = true);
  // An opaque box of one colour (no alpha channel), for drawing with an alpha modulation: a band
  // of its width, repeated down it, as every row is the same (a full-screen dimmer costs a tenth
  // of a full-screen texture's fresh memory, the larger part of its first frame).
  Raster solid(SDL_Color colour, SDL_Rect at);
  void endFrame();
  static SDL_Rect place(SDL_FRect box);  // where a raster for the box goes: whole pixels
  // A picture's texture (or its kept pixels) is gone: so are its scaled copies.
  void forget(const void* source);

  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t last_used = 0;
    const void* source = nullptr;  // of a scaled picture: its texture or pixels
    SDL_Rect inner{};
  };
  static constexpr size_t kBudget = 16u << 20;  // bytes of pixels kept
  static constexpr int kMaxSide = 2048;         // larger boxes are drawn directly
  static constexpr int kBandRows = 64;          // of a solid

  Raster find(uint64_t key, SDL_Rect at, bool& make);
  void keep(uint64_t key, SDL_Texture* texture, SDL_Rect at, const void* source = nullptr,
            SDL_Rect inner = {});
  void drop(std::unordered_map<uint64_t, Entry>::iterator it);

  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Entry> entries_;  // no texture yet: seen once
  uint64_t frame_ = 1;
  size_t bytes_ = 0;
  SDL_Texture* scratch_ = nullptr;  // of scaled(), for a picture not kept yet
  FreedPages freed_;
};

}  // namespace sorvane
