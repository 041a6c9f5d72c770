// Draws one frame of a world on an SDL renderer: black bars around the game area, the main
// camera's background, every item of the draw list through that camera, then the backend's toast.
// The window and the offscreen screenshots both draw through this, so they show the same pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/font_library.h"
#include "engine/platform/sdl/game_area.h"
#include "engine/platform/sdl/geometry.h"
#include "engine/platform/sdl/image_cache.h"
#include "engine/platform/sdl/raster_cache.h"
#include "engine/platform/sdl/text_cache.h"

namespace sorvane {

class World;

struct FrameStats {
  int items = 0;       // renderers drawn
  int draw_calls = 0;  // SDL_RenderGeometry calls
  int triangles = 0;
  int texts_rasterised = 0;   // since the renderer was made
  int rasters = 0;            // shapes and pictures copied from the raster cache
  int passes = 0;             // boxes drawn again of a frame drawn in part; 0: drawn whole
  int under_layer = 0;        // items under the top cover copied as the layer (0: drawn)
  double decode_wait_ms = 0;  // since the renderer was made: waiting for pictures decoded ahead
  int pixel_uploads = 0;      // since then: pictures kept as pixels made a texture at their size
};

struct Toast {
  std::string text;
  float alpha = 0;  // 0: none
};

class FrameRenderer {
 public:
  explicit FrameRenderer(SDL_Renderer* renderer);
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void render(World& world, GameArea area, const Toast& toast = {});
  // render() in two halves. prepare() collects the frame's draw list and returns a signature of
  // everything that decides its pixels (equal signatures draw the same frame), so a window can
  // leave an unchanged frame on screen; drawPrepared() then draws that list, with the world
  // unchanged in between.
  uint64_t prepare(World& world, GameArea area, const Toast& toast = {});
  void drawPrepared();
  // The target keeps its pixels from one frame to the next (a window's software surface): then
  // only the boxes of what changed since the last frame drawn are drawn again, so a small
  // animation on a still screen costs its own pixels. invalidate() makes the next frame whole.
  void setKeepsPixels(bool keeps) {
    keeps_pixels_ = keeps;
    invalidate();
  }
  void invalidate() { shown_valid_ = false; }
  // The boxes the last frame drew, when it was drawn in part; empty when it was drawn whole.
  const std::vector<SDL_Rect>& drawnBoxes() const { return drawn_boxes_; }
  const FrameStats& stats() const { return stats_; }
  // The pictures the world says it will show soon go to the decoder now; called before a frame's
  // logic too, so they are decoded while it runs.
  void expectNamed(World& world);
  struct View;  // how the frame's world maps to the screen (frame_view.h)
  bool fontsReady() const { return fonts_.ok(); }

 private:
  void drawSprite(const DrawItem& item, const View& view);
  void drawTextMesh(const DrawItem& item, const View& view);
  void drawUIText(const DrawItem& item, const View& view);
  void drawUIImage(const DrawItem& item, const View& view);
  void drawToast(const Toast& toast, GameArea area);
  void copyPart(const Raster& r, const SDL_Rect& src, const SDL_Rect& dst);
  void copy(const Raster& r, SDL_Color colour);
  void copyAround(const Raster& r, SDL_Color colour, SDL_Rect hole);
  // Boxes of one colour, at its alpha.
  void fillBoxes(const SDL_Rect* boxes, int n, SDL_Color colour);
  // A large (rounded) rectangle centred on a whole pixel, as pieces of a small raster and a fill,
  // those within clip; false when it is too small for that.
  bool drawSliced(SDL_FPoint centre, float half_w, float half_h, float radius, SDL_Color fill,
                  SDL_Color outline, float width, Uint8 alpha, const SDL_Rect& clip);
  void boxes(const DrawItem& item, const View& view, SDL_FRect& box, SDL_FRect& solid) const;
  void findHidden(const View& view, size_t count = SIZE_MAX);  // among the first count items
  // The part of the pass an opaque picture drawn first covers (empty: none).
  SDL_Rect backgroundBox(const SDL_Rect& pass, const View& view) const;
  View makeView(World& world, GameArea area, Color& background) const;
  bool changedBoxes(const SDL_Rect& clip, std::vector<SDL_Rect>& out) const;
  // Items [first, last) of the draw list; findHidden() first, over the items that are drawn over
  // them.
  void drawItems(const View& view, size_t first = 0, size_t last = SIZE_MAX);
  // The under-layer (frame_layer.cpp): how many items lie under the top cover of the draw list (0:
  // no cover), then keeping and copying their pixels.
  size_t underCount(const View& view) const;
  bool coversView(const DrawItem& item, const View& view) const;
  void keepLayer(const SDL_Rect& clip);
  void copyLayer(const SDL_Rect& pass);
  SDL_Color tintOf(SDL_Color& colour) const;
  const ImageTexture* picture(const std::shared_ptr<Texture>& texture, const std::string& image);
  bool isBackground(const ImageTexture& tex, SDL_FRect box, const View& view) const;
  Raster pictureRaster(const ImageTexture& tex, SDL_FRect box, Vec3 scale, const View& view);
  void rasteriseHidden(const DrawItem& item, const View& view);
  void readAhead();  // the next screen's pictures to the decoder, and textures of those decoded
  void expectDrawn();
  static const std::string* namedPicture(const DrawItem& item, Vec2* size = nullptr);

  SDL_Renderer* renderer_;
  World* world_ = nullptr;  // the world being drawn, from prepare() to the end of drawPrepared()
  GameArea area_;
  Toast toast_;
  std::vector<DrawItem> items_;  // kept between frames for its capacity
  // For redrawing only what changed: each item's own signature and box, of the frame prepared
  // and of the last frame drawn, and the signature of the rest (area, camera, toast).
  struct Look {
    const Renderer* renderer;
    uint64_t hash;
    SDL_Rect box;
  };
  std::vector<Look> looks_, shown_;
  std::vector<SDL_Rect> drawn_boxes_;
  uint64_t scene_ = 0, shown_scene_ = 0;
  bool keeps_pixels_ = false, shown_valid_ = false;
  // The pixels of everything under the top cover (a translucent rectangle over the whole view: a
  // dimmer, the fade), kept while all of it stays as it was: a popup or a fade over a still screen
  // then copies that screen instead of drawing it again.
  struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct Layer {
    std::unique_ptr<SDL_Texture, TextureFree> texture;
    SDL_Rect at{};
    uint64_t hash = 0;
  };
  Layer layer_;
  size_t under_ = 0;          // of the frame prepared: items under its top cover (0: none)
  uint64_t under_hash_ = 0;   // their signature, with the view's
  uint64_t under_shown_ = 0;  // of the last frame drawn (0: none)
  int under_rest_ = 0;        // frames drawn since it last changed
  static constexpr int kLayerRest = 4;
  std::vector<bool> hidden_;      // software renderer: items wholly under a later opaque shape
  std::vector<SDL_Rect> covers_;  // and the largest such shape above each item
  SDL_Rect cover_{};              // of the item being drawn
  FontLibrary fonts_;
  TextCache texts_;
  ImageCache images_;
  GeometryBatch batch_;
  RasterCache rasters_;
  bool software_ = false;  // SDL's software renderer: shapes and scaled pictures as rasters
  FrameStats stats_;
};

}  // namespace sorvane
