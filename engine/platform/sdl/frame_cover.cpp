// The parts of a frame that an opaque shape drawn later paints over, for the software renderer:
// they are left out, or copied around the covered part.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/sdl/frame_view.h"

namespace sorvane {

using frame::kUiUnitsPerPixel;
using frame::textBounds;

// Of each item, the box it may draw in; and of opaque shapes the box they surely paint over.
void FrameRenderer::boxes(const DrawItem& item, const View& view, SDL_FRect& box,
                          SDL_FRect& solid) const {
  box = solid = {0, 0, -1, -1};
  const SDL_FPoint c = view.toScreen(item.position);
  const float sx = std::fabs(item.scale.x), sy = std::fabs(item.scale.y);
  const Renderer* r = item.renderer;
  if (auto* s = as<Sprite>(r)) {
    if (s->shape == Sprite::Shape::Polygon) return;  // its extent is in its points
    const float hw = s->size.x * sx * view.ppu / 2, hh = s->size.y * sy * view.ppu / 2;
    box = {c.x - hw - 1, c.y - hh - 1, 2 * hw + 2, 2 * hh + 2};
    const bool opaque = s->shape != Sprite::Shape::Image && item.alpha >= 1 && s->color.a >= 1 &&
                        (s->outlineWidth <= 0 || s->outlineColor.a >= 1 || s->outlineColor.a <= 0);
    if (!opaque) return;
    // Inside the soft edge, and inside the corners (or the ellipse's inscribed box).
    float ix = hw - 1.5f, iy = hh - 1.5f;
    if (s->shape == Sprite::Shape::Ellipse) {
      ix = hw * 0.7071f - 1.5f;
      iy = hh * 0.7071f - 1.5f;
    } else if (s->shape == Sprite::Shape::RoundedRect) {
      const float radius = std::min({s->cornerRadius * std::min(sx, sy) * view.ppu, hw, hh});
      if (hw > hh)
        ix -= radius;
      else
        iy -= radius;
    }
    if (ix > 0 && iy > 0) solid = {c.x - ix, c.y - iy, 2 * ix, 2 * iy};
  } else if (auto* t = as<TextMesh>(r)) {
    const int px =
        static_cast<int>(std::lround(t->fontSize * t->characterSize / 10 * sy * view.ppu));
    const SDL_FRect b = textBounds(t->text, px, t->lineSpacing, 0);
    const float bw = b.w * (sy > 0 ? sx / sy : 1);
    box = {c.x - bw, c.y - b.h, 2 * bw, 2 * b.h};
  } else if (auto* u = as<UIText>(r)) {
    const int px = static_cast<int>(std::lround(u->fontSize * kUiUnitsPerPixel * sy * view.ppu));
    const float box_w = u->size.x * sx * view.ppu;
    const SDL_FRect b = textBounds(u->text, px, u->lineSpacing, u->wrap ? box_w : 0);
    const float bw = std::max(b.w, box_w);
    box = {c.x - bw, c.y - b.h, 2 * bw, 2 * b.h};
  } else if (auto* i = as<UIImage>(r)) {
    const float hw = std::fabs(i->size.x * item.scale.x) * view.ppu / 2,
                hh = std::fabs(i->size.y * item.scale.y) * view.ppu / 2;
    box = {c.x - hw - 1, c.y - hh - 1, 2 * hw + 2, 2 * hh + 2};
  }
}

// What a later opaque shape paints over wholly is not drawn (the software renderer pays for
// every pixel, seen or not): items are walked from the top down, collecting the large opaque
// shapes above each. Each item also learns the one above that hides most of it, so that a
// raster copy can leave that part out.
void FrameRenderer::findHidden(const View& view, size_t count) {
  hidden_.assign(items_.size(), false);
  covers_.assign(items_.size(), SDL_Rect{});
  std::vector<SDL_Rect> above;  // whole pixels inside each opaque shape
  for (size_t i = std::min(count, items_.size()); i-- > 0;) {
    SDL_FRect box, solid;
    boxes(items_[i], view, box, solid);
    if (box.w < 0) continue;
    const SDL_Rect outer{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
                         static_cast<int>(std::ceil(box.x + box.w) - std::floor(box.x)),
                         static_cast<int>(std::ceil(box.y + box.h) - std::floor(box.y))};
    long best = 0;
    for (const SDL_Rect& a : above) {
      SDL_Rect cut;
      if (!SDL_IntersectRect(&outer, &a, &cut)) continue;
      if (cut.w == outer.w && cut.h == outer.h) {
        hidden_[i] = true;
        break;
      }
      if (static_cast<long>(cut.w) * cut.h > best) {
        best = static_cast<long>(cut.w) * cut.h;
        covers_[i] = a;
      }
    }
    if (hidden_[i] || solid.w * solid.h < 4096 || above.size() >= 16) continue;
    above.push_back({static_cast<int>(std::ceil(solid.x)), static_cast<int>(std::ceil(solid.y)),
                     static_cast<int>(std::floor(solid.x + solid.w) - std::ceil(solid.x)),
                     static_cast<int>(std::floor(solid.y + solid.h) - std::ceil(solid.y))});
  }
}

// Where the first thing drawn, an opaque picture at full alpha already in the cache (a screen's
// background), covers the pass: the background colour there would only be painted over.
SDL_Rect FrameRenderer::backgroundBox(const SDL_Rect& pass, const View& view) const {
  if (!software_) return {};
  for (const DrawItem& item : items_) {
    if (item.alpha <= 0) continue;  // drawn as nothing
    Vec2 size;
    const std::string* image = namedPicture(item, &size);
    if (!image || item.alpha < 1) return {};
    const auto* sprite = as<Sprite>(item.renderer);
    const auto* ui = as<UIImage>(item.renderer);
    if ((sprite ? sprite->color.a : ui->color.a) < 1) return {};
    const ImageTexture* tex = images_.cached(*image);
    if (!tex) return {};
    const SDL_FPoint c = view.toScreen(item.position);
    const float hw = std::fabs(size.x * item.scale.x) * view.ppu / 2,
                hh = std::fabs(size.y * item.scale.y) * view.ppu / 2;
    const SDL_FRect box{c.x - hw, c.y - hh, 2 * hw, 2 * hh};
    if (!isBackground(*tex, box, view)) return {};
    const SDL_Rect at = RasterCache::place(box);  // where its scaled copy goes
    SDL_Rect covered;
    return SDL_IntersectRect(&at, &pass, &covered) ? covered : SDL_Rect{};
  }
  return {};
}

namespace {

// The tint and alpha of a raster copy; a raster without an alpha channel (a background, a
// dimmer) is copied outright when drawn at full alpha, the software renderer's fastest draw.
void modulate(SDL_Texture* texture, SDL_Color colour) {
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(texture, colour.a);
  Uint32 format = 0;
  SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  if (!SDL_ISPIXELFORMAT_ALPHA(format))
    SDL_SetTextureBlendMode(texture, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace

// Part of a raster (src in the raster's own pixels) to dst of the same size; a band is repeated.
void FrameRenderer::copyPart(const Raster& r, const SDL_Rect& src, const SDL_Rect& dst) {
  if (r.rows <= 0) {
    SDL_RenderCopy(renderer_, r.texture, &src, &dst);
    return;
  }
  for (int y = 0; y < dst.h; y += r.rows) {
    const int h = std::min(r.rows, dst.h - y);
    const SDL_Rect from{src.x, 0, src.w, h}, to{dst.x, dst.y + y, dst.w, h};
    SDL_RenderCopy(renderer_, r.texture, &from, &to);
  }
}

void FrameRenderer::copy(const Raster& r, SDL_Color colour) {
  batch_.flush();  // what was batched before lies under it
  modulate(r.texture, colour);
  copyPart(r, {0, 0, r.at.w, r.at.h}, r.at);
  stats_.rasters += 1;
}

// The raster less the part an opaque shape drawn later paints over anyway, as up to four bands.
void FrameRenderer::copyAround(const Raster& r, SDL_Color colour, SDL_Rect hole) {
  SDL_Rect cut;
  if (hole.w <= 0 || hole.h <= 0 || !SDL_IntersectRect(&r.at, &hole, &cut)) return copy(r, colour);
  batch_.flush();
  modulate(r.texture, colour);
  SDL_Rect bands[4];
  const int n = frame::around(r.at, cut, bands);
  for (int k = 0; k < n; ++k)
    copyPart(r, {bands[k].x - r.at.x, bands[k].y - r.at.y, bands[k].w, bands[k].h}, bands[k]);
  stats_.rasters += 1;
}

// Copied from an opaque box of the colour (a band repeated), not filled: SDL's fill writes past
// the cache, so whatever is drawn over the box next reads its pixels back from memory, and a
// faded fill blends slower than a copy with an alpha. The box's size rounds up, so a panel that
// grows keeps one.
void FrameRenderer::fillBoxes(const SDL_Rect* boxes, int n, SDL_Color colour) {
  if (n <= 0 || colour.a == 0) return;
  int w = 0, h = 0;
  for (int k = 0; k < n; ++k) {
    w = std::max(w, boxes[k].w);
    h = std::max(h, boxes[k].h);
  }
  batch_.flush();  // what was batched before lies under it
  const Raster box = rasters_.solid({colour.r, colour.g, colour.b, 255},
                                    {0, 0, (w + 63) / 64 * 64, (h + 63) / 64 * 64});
  if (box.texture) {
    modulate(box.texture, {255, 255, 255, colour.a});
    for (int k = 0; k < n; ++k) copyPart(box, {0, 0, boxes[k].w, boxes[k].h}, boxes[k]);
    return;
  }
  SDL_BlendMode was;
  SDL_GetRenderDrawBlendMode(renderer_, &was);
  SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRects(renderer_, boxes, n);
  SDL_SetRenderDrawBlendMode(renderer_, was);
}

}  // namespace sorvane
