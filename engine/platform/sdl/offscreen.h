// Frames drawn into memory with SDL's software renderer, with no display: the headless runner's
// screenshots, the render tests and the benchmarks. The header holds no SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class World;
struct Texture;

class OffscreenRenderer {
 public:
  // font_files: the only faces its texts use (empty: the machine's fonts, through fontconfig).
  explicit OffscreenRenderer(std::vector<std::string> font_files = {});
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // The world's frame in a width x height picture, the game area letterboxed in it (the world's
  // screen size should be that game area). Null, with the reason in *why, on failure.
  std::shared_ptr<Texture> render(World& world, int width, int height, std::string* why = nullptr);
  // A platform toast over the frames from now, as a window draws one; alpha 0: none (the default).
  void setToast(std::string text, float alpha);

  // Draws each frame over the last one, again only where it changed, as a window does.
  void keepFrame(bool on);

  // Of the last frame: renderers drawn and draw calls; and strings rasterised so far.
  int items() const;
  int drawCalls() const;
  int textsRasterised() const;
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
