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
#include "engine/platform/sdl/text_cache.h"
#include "engine/platform/sdl/text_fit.h"

namespace sorvane {

class World;

struct FrameStats {
  int items = 0;       // renderers drawn
  int draw_calls = 0;  // SDL_RenderGeometry calls
  int triangles = 0;
  int texts_rasterised = 0;   // since the renderer was made
  double decode_wait_ms = 0;  // since then: waiting for pictures decoded ahead
};

struct Toast {
  std::string text;
  float alpha = 0;  // 0: none
};

class FrameRenderer {
 public:
  // font_files: as FontLibrary takes them (empty: the machine's fonts).
  explicit FrameRenderer(SDL_Renderer* renderer, const std::vector<std::string>& font_files = {});
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void render(World& world, GameArea area, const Toast& toast = {});
  // render() in two halves. prepare() collects the frame's draw list and returns a signature of
  // everything that decides its pixels (equal signatures draw the same frame), so a window can
  // leave an unchanged frame on screen; drawPrepared() then draws that list, with the world
  // unchanged in between.
  uint64_t prepare(World& world, GameArea area, const Toast& toast = {});
  void drawPrepared();
  const FrameStats& stats() const { return stats_; }
  // Keeps the frame in a texture between frames and draws again only the rectangles whose
  // content changed, then shows the texture; the next frame after redrawAll() (and after a
  // change of size) is drawn whole.
  void keepFrame(bool on) { keep_frame_ = on; }
  void redrawAll() { whole_ = true; }
  // The pictures the world says it will show soon go to the decoder now; called before a frame's
  // logic too, so they are decoded while it runs.
  void expectNamed(World& world);
  struct View;  // how the frame's world maps to the screen (frame_view.h)
  bool fontsReady() const { return fonts_.ok(); }

 private:
  void drawSprite(const DrawItem& item, const View& view);
  struct PlacedText {  // a text mesh's raster and where it goes
    TextStyle style;
    const std::string* text = nullptr;  // what is drawn: the text, or its fitted cut
    const TextImage* image = nullptr;
    SDL_FPoint centre{};
    float left = 0, top = 0, w = 0, h = 0;
    bool square = false;  // drawn at its own size, on whole pixels
  };
  bool placeTextMesh(const DrawItem& item, const View& view, PlacedText& out);
  void drawTextMesh(const DrawItem& item, const View& view);
  // Items first.. as one outlined text from one raster: how many it drew (0: they are not one).
  size_t drawOutlined(size_t first, const View& view);
  void drawUIText(const DrawItem& item, const View& view);
  void drawUIImage(const DrawItem& item, const View& view);
  void drawToast(const Toast& toast, GameArea area);
  View makeView(World& world, GameArea area, Color& background) const;
  void drawItems(const View& view);
  // Draws the collected frame into the kept texture, all of it or where it changed, and shows
  // it; false (nothing drawn) when there is no texture to keep it in.
  bool drawKept(const View& view, SDL_Color background, int out_w, int out_h);
  const ImageTexture* picture(const std::shared_ptr<Texture>& texture, const std::string& image);
  void readAhead();  // the next screen's pictures to the decoder, and textures of those decoded
  void expectDrawn();
  static const std::string* namedPicture(const DrawItem& item);
  static bool isDimmer(const DrawItem& item, const View& view);

  SDL_Renderer* renderer_;
  World* world_ = nullptr;  // the world being drawn, from prepare() to the end of drawPrepared()
  GameArea area_;
  Toast toast_;
  std::vector<DrawItem> items_;  // kept between frames for its capacity
  FontLibrary fonts_;
  TextCache texts_;
  TextFitter fits_;
  ImageCache images_;
  GeometryBatch batch_;
  FrameStats stats_;
  bool keep_frame_ = false;
  bool whole_ = true;  // the kept frame is drawn whole next time
  SDL_Texture* kept_ = nullptr;
  int kept_w_ = 0, kept_h_ = 0;
  uint64_t kept_scene_ = 0;  // what decides the whole kept frame: clip, background, textures let go
  std::vector<SDL_Rect> changed_;
};

}  // namespace sorvane
