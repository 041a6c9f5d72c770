/*
 * Draws a world's frame into an SDL surface in memory through FrameRenderer, then hands the pixels
 * back as an RGBA texture or writes them as a PNG. The surface, its software renderer and the
 * FrameRenderer are built by the first render and reused until a different size is asked for.
 * Toast and keep-frame settings are stored apart from those three, so they can be set before the
 * first frame and survive a change of size. The counters read 0 until a FrameRenderer exists.
 */
#include "engine/platform/sdl/offscreen.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "engine/math.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace sorvane {

struct OffscreenRenderer::Impl {
  ~Impl() { release(); }
  // Goes in reverse order of creation: the frame renderer draws through the SDL renderer, which
  // draws into the surface. Nulling the pointers makes a second call harmless, as when the
  // destructor follows a release made for a new size.
  void release() {
    frame.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FrameRenderer> frame;
  Toast toast;
  std::vector<std::string> font_files;
  bool keep_frame = false;
};

OffscreenRenderer::OffscreenRenderer(std::vector<std::string> font_files)
    : impl_(std::make_unique<Impl>()) {
  impl_->font_files = std::move(font_files);
}
OffscreenRenderer::~OffscreenRenderer() = default;

std::shared_ptr<Texture> OffscreenRenderer::render(World& world, int width, int height,
                                                   std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return std::shared_ptr<Texture>();
  };
  // Checked before anything is released, so a refused size leaves the current surface as it was.
  // 16384 is accepted on either side, 0 and 16385 are not.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    return fail("bad size " + std::to_string(width) + "x" + std::to_string(height));
  Impl& m = *impl_;
  if (!m.surface || m.surface->w != width || m.surface->h != height) {
    // The software renderer draws into one surface; a new size needs a new pair.
    m.release();
    m.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!m.surface) return fail(std::string("no surface: ") + SDL_GetError());
    m.renderer = SDL_CreateSoftwareRenderer(m.surface);
    if (!m.renderer) return fail(std::string("no software renderer: ") + SDL_GetError());
    m.frame = std::make_unique<FrameRenderer>(m.renderer, m.font_files);
    // A new FrameRenderer has not been told of an earlier keepFrame call, so the stored setting is
    // applied again.
    m.frame->keepFrame(m.keep_frame);
  }
  m.frame->render(world, fitGameArea(width, height), m.toast);
  auto tex = std::make_shared<Texture>();
  tex->width = width;
  tex->height = height;
  tex->rgba.resize(static_cast<size_t>(width) * height * 4);
  // RGBA32 means the byte order R, G, B, A on any machine, which puts alpha at index 3, 7, 11 and
  // so on for the loop below. A pitch of width * 4 leaves no padding: 1920x1080 fills exactly
  // 8,294,400 bytes.
  if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, tex->rgba.data(),
                           width * 4) != 0)
    return fail(std::string("cannot read the frame: ") + SDL_GetError());
  // The frame is opaque; blending leaves the surface's own alpha channel meaningless.
  for (size_t i = 3; i < tex->rgba.size(); i += 4) tex->rgba[i] = 255;
  return tex;
}

void OffscreenRenderer::keepFrame(bool on) {
  impl_->keep_frame = on;
  if (impl_->frame) impl_->frame->keepFrame(on);
}

void OffscreenRenderer::setToast(std::string text, float alpha) {
  impl_->toast = {std::move(text), alpha};
}

int OffscreenRenderer::items() const {
  return impl_->frame ? impl_->frame->stats().items : 0;
}
int OffscreenRenderer::drawCalls() const {
  return impl_->frame ? impl_->frame->stats().draw_calls : 0;
}
// Needs a FrameRenderer to ask, so the first call may draw a whole frame just to create one. If
// that fails, the reason is dropped and the result is 0.
uint64_t OffscreenRenderer::signature(World& world, int width, int height) {
  if (!impl_->frame) {
    std::string why;
    render(world, width, height, &why);
  }
  return impl_->frame ? impl_->frame->prepare(world, fitGameArea(width, height), impl_->toast) : 0;
}

int OffscreenRenderer::textsRasterised() const {
  return impl_->frame ? impl_->frame->stats().texts_rasterised : 0;
}

std::string screenshotPath(const std::string& dir, const std::string& name, std::string* why) {
  // Refusing a leading dot covers "." and ".." as well as hidden files; an embedded NUL would cut
  // the name short once it reached the system as a C string.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.front() == '.' || name.find('\0') != std::string::npos) {
    if (why) *why = "bad screenshot name \"" + name + "\" (a plain file name is expected)";
    return {};
  }
  // The comparison is case-sensitive: "title.png" stays as it is, while "title.PNG" becomes
  // "title.PNG.png".
  const bool has_ext = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  return (std::filesystem::path(dir.empty() ? "." : dir) / (has_ext ? name : name + ".png"))
      .string();
}

std::string saveOffscreenScreenshot(World& world, const std::string& dir, const std::string& name) {
  std::string why;
  const std::string path = screenshotPath(dir, name, &why);
  if (path.empty()) return why;
  const Vec2 size = world.screenSize();
  OffscreenRenderer offscreen;
  auto frame = offscreen.render(world, static_cast<int>(std::lround(size.x)),
                                static_cast<int>(std::lround(size.y)), &why);
  if (!frame) return why;
  // The error code keeps create_directories from throwing on a failure and is not read; a folder
  // that could not be made shows up as a failed write below.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!writePng(*frame, path)) return "cannot write " + path;
  return "";
}

}  // namespace sorvane
