// Frames drawn into memory with SDL's software renderer, with no display: the headless runner's
// screenshots, the render tests and the benchmarks. The header holds no SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sorvane {

class World;
struct Texture;

class OffscreenRenderer {
 public:
  // partial: a frame after the first redraws only what changed (the surface keeps the last one).
  explicit OffscreenRenderer(bool partial = true);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // The world's frame in a width x height picture, the game area letterboxed in it (the world's
  // screen size should be that game area). Null, with the reason in *why, on failure.
  std::shared_ptr<Texture> render(World& world, int width, int height, std::string* why = nullptr);
  // A platform toast over the frames from now, as a window draws one; alpha 0: none (the default).
  void setToast(std::string text, float alpha);

  // Of the last frame: renderers drawn, draw calls and copies from the raster cache; and
  // strings rasterised so far.
  int items() const;
  int drawCalls() const;
  int rasters() const;
  int passes() const;      // boxes redrawn of a frame drawn in part (0: drawn whole)
  int underLayer() const;  // items under a dimmer copied as one layer instead of drawn
  // Whether the last frame, drawn in part, drew pixel (x, y) of the picture: a window sends only
  // those boxes to the display. A frame drawn whole drew every pixel.
  bool drew(int x, int y) const;
  int textsRasterised() const;
  int picturesAtOwnSize() const;  // pictures kept as pixels that had to become a texture anyway
  // What render() would draw, as FrameRenderer::prepare() tells it (equal: the same frame).
  uint64_t signature(World& world, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// dir/name.png for a screenshot name ("title" or "title.png"); empty, with the reason, for a name
// that would leave the folder.
std::string screenshotPath(const std::string& dir, const std::string& name, std::string* why);

// Writes the world's current frame at its screen size as a PNG; "" on success, else the reason.
std::string saveOffscreenScreenshot(World& world, const std::string& dir, const std::string& name);

}  // namespace sorvane
