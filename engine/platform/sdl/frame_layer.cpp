// The under-layer of the software renderer: the pixels of everything under a translucent
// rectangle over the whole view (a popup's dimmer, the fade between screens), kept while none of
// it changes. A popup opening or a screen fading over a still screen then costs one copy of that
// screen and what is drawn over it, instead of the whole screen drawn again every frame.
#include <cmath>

#include "engine/platform/sdl/frame_view.h"
#include "engine/renderables.h"

namespace sorvane {

using frame::channel;

namespace {

// Larger views are drawn whole each time: their copy would cost more memory than it saves.
constexpr long kMaxLayerPixels = 2048L * 2048L;
// Under fewer items (a background and a wash over it) the copy saves next to nothing.
constexpr size_t kMinUnder = 4;

}  // namespace

// A rectangle drawn as one colour over every pixel of the view, as drawSprite and drawUIImage
// find the dimmers they copy outright.
bool FrameRenderer::coversView(const DrawItem& item, const View& view) const {
  const SDL_FPoint c = view.toScreen(item.position);
  const SDL_FPoint p{std::round(c.x), std::round(c.y)};
  float hw = 0, hh = 0;
  if (const auto* s = as<Sprite>(item.renderer)) {
    if (s->shape != Sprite::Shape::Rect || (s->outlineWidth > 0 && s->outlineColor.a > 0))
      return false;
    hw = std::fabs(s->size.x * item.scale.x * view.ppu / 2);
    hh = std::fabs(s->size.y * item.scale.y * view.ppu / 2);
  } else if (const auto* u = as<UIImage>(item.renderer)) {
    if (!u->image.empty() || u->texture) return false;
    hw = std::fabs(u->size.x * item.scale.x) * view.ppu / 2;
    hh = std::fabs(u->size.y * item.scale.y) * view.ppu / 2;
  } else {
    return false;
  }
  return frame::coversAll(p, hw, hh, view.full);
}

// The top cover is the last rectangle over the whole view; only a translucent one has a layer
// under it (an opaque one hides all that is under it anyway), and only over a few items.
size_t FrameRenderer::underCount(const View& view) const {
  if (static_cast<long>(view.full.w) * view.full.h > kMaxLayerPixels) return 0;
  for (size_t i = items_.size(); i-- > 0;) {
    const DrawItem& item = items_[i];
    if (!coversView(item, view)) continue;
    return channel(item.renderer->color.a * item.alpha) < 255 && i >= kMinUnder ? i : 0;
  }
  return 0;
}

// The target's pixels within clip, as drawn so far this pass, become the layer.
void FrameRenderer::keepLayer(const SDL_Rect& clip) {
  batch_.flush();
  if (!layer_.texture || layer_.at.w != clip.w || layer_.at.h != clip.h)
    layer_.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STREAMING, clip.w, clip.h));
  layer_.hash = 0;
  if (!layer_.texture) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(layer_.texture.get(), nullptr, &pixels, &pitch) != 0) return;
  const bool read =
      SDL_RenderReadPixels(renderer_, &clip, SDL_PIXELFORMAT_RGB888, pixels, pitch) == 0;
  SDL_UnlockTexture(layer_.texture.get());
  if (!read) return;
  SDL_SetTextureBlendMode(layer_.texture.get(), SDL_BLENDMODE_NONE);
  layer_.at = clip;
  layer_.hash = under_hash_;
}

void FrameRenderer::copyLayer(const SDL_Rect& pass) {
  const SDL_Rect from{pass.x - layer_.at.x, pass.y - layer_.at.y, pass.w, pass.h};
  SDL_RenderCopy(renderer_, layer_.texture.get(), &from, &pass);
}

}  // namespace sorvane
