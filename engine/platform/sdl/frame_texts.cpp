// FrameRenderer's text meshes: each drawn from its raster on whole pixels, and an outlined text
// (eight copies of it in the outline colour around it, then the text) from one raster of the
// nine together when they agree with it, instead of nine overlapping draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/platform/sdl/frame_view.h"
#include "engine/renderables.h"
#include "engine/world.h"

namespace sorvane {

using frame::corners;
using frame::textBounds;
using frame::toAlign;
using frame::toSdl;

bool FrameRenderer::placeTextMesh(const DrawItem& item, const View& view, PlacedText& out) {
  const auto& t = static_cast<const TextMesh&>(*item.renderer);
  const float sy = std::fabs(item.scale.y), sx = std::fabs(item.scale.x);
  const float em = t.fontSize * t.characterSize / 10 * sy * view.ppu;
  const int px = static_cast<int>(std::lround(em));
  if (px < 2 || sx <= 0) return false;
  TextStyle& style = out.style;
  style = {};
  style.face = {t.font, t.bold, false};
  style.px = px;
  style.align = toAlign(t.alignment);
  style.line_spacing = t.lineSpacing;
  style.rich_text = t.richText;
  style.tab_size = t.tabSize;
  out.text = &t.text;
  if (t.box.x > 0 && t.box.y > 0) {  // a boxed text wraps, shrinks, then is cut to fit its box
    style.wrap_width = std::max(1, static_cast<int>(t.box.x * sx * view.ppu));
    TextStyle unscaled = style;
    const float unit = t.characterSize / 10 * view.ppu;  // pixels per point at scale 1
    unscaled.px = static_cast<int>(std::lround(t.fontSize * unit));
    const ScaledFit fit = fitAtScale(
        fits_, t.text, unscaled, t.box.x * view.ppu, t.box.y * view.ppu,
        minTextPx(unscaled.px, t.minFontSize, unit), sy, &world_->log(), &t.gameObject());
    style.px = fit.px;
    out.text = fit.text;
  }
  {
    const SDL_FPoint at = view.toScreen(item.position);
    const SDL_FRect b = textBounds(*out.text, px, t.lineSpacing, 0);
    const float bw = b.w * sx / sy;  // mirrored or not, the text lies within one box each way
    if (!view.shows(at.x - bw, at.y - b.h, at.x + bw, at.y + b.h)) return false;
  }
  float k = 1;  // another size stands in while the size changes frame by frame
  out.image = texts_.get(*out.text, style, &k);
  if (!out.image) return false;
  // The raster is the nearest whole pixel size and is drawn at its own size, on whole pixels, so
  // glyphs stay sharp; only a squashed scale stretches it.
  const float stretch = sx / sy;
  out.square = std::fabs(stretch - 1) < 0.01f && k == 1;
  out.w = out.square ? static_cast<float>(out.image->width) : out.image->width * stretch * k;
  out.h = static_cast<float>(out.image->height) * k;
  out.centre = view.toScreen(item.position);
  const int col = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
  out.left = out.centre.x - out.w * 0.5f * col;
  out.top = out.centre.y - out.h * 0.5f * row;
  if (out.square) {
    out.left = std::round(out.left);
    out.top = std::round(out.top);
  }
  return true;
}

void FrameRenderer::drawTextMesh(const DrawItem& item, const View& view) {
  PlacedText p;
  if (!placeTextMesh(item, view, p)) return;
  const auto& t = static_cast<const TextMesh&>(*item.renderer);
  SDL_FPoint q[4];
  const SDL_FRect uv = corners(q, p.left, p.top, p.w, p.h, p.centre.x, p.centre.y, item.scale);
  drawQuad(batch_, p.image->texture, q, within(p.image->uv, uv), toSdl(t.color, item.alpha));
}

namespace {

// Whether copy is one of base's outline copies: a child of its object showing the same text in
// the same style.
bool copyOf(const TextMesh& copy, const TextMesh& base) {
  return copy.gameObject().parent() == &base.gameObject() && copy.text == base.text &&
         copy.font == base.font && copy.bold == base.bold && copy.fontSize == base.fontSize &&
         copy.characterSize == base.characterSize && copy.alignment == base.alignment &&
         copy.anchor == base.anchor && copy.lineSpacing == base.lineSpacing &&
         copy.richText == base.richText && copy.tabSize == base.tabSize;
}

}  // namespace

size_t FrameRenderer::drawOutlined(size_t first, const View& view) {
  constexpr size_t kCopies = 8;
  if (first + kCopies >= items_.size()) return 0;
  const DrawItem& base_item = items_[first + kCopies];
  const auto* base = as<TextMesh>(base_item.renderer);
  if (!base || base_item.scale.x <= 0 || base_item.scale.y <= 0) return 0;
  for (size_t i = first; i < first + kCopies; ++i) {
    const auto* copy = as<TextMesh>(items_[i].renderer);
    if (!copy || !copyOf(*copy, *base) || items_[i].alpha != base_item.alpha ||
        items_[i].scale.x != base_item.scale.x || items_[i].scale.y != base_item.scale.y)
      return 0;
  }
  // Each of the nine as it would be drawn alone: whole pixels apart, from the same raster.
  PlacedText placed[kCopies + 1];
  std::vector<TextLayer> layers;
  for (size_t i = 0; i <= kCopies; ++i) {
    PlacedText& p = placed[i];
    if (!placeTextMesh(items_[first + i], view, p) || !p.square) return 0;
    if (p.image != placed[0].image) return 0;
  }
  int min_x = 0, min_y = 0;
  for (size_t i = 0; i <= kCopies; ++i) {
    const int dx = static_cast<int>(placed[i].left - placed[kCopies].left),
              dy = static_cast<int>(placed[i].top - placed[kCopies].top);
    min_x = std::min(min_x, dx);
    min_y = std::min(min_y, dy);
    layers.push_back({dx, dy, toSdl(items_[first + i].renderer->color, 1)});
  }
  const TextImage* img = texts_.getLayered(*placed[kCopies].text, placed[kCopies].style, layers);
  if (!img) return 0;
  const float left = placed[kCopies].left + min_x, top = placed[kCopies].top + min_y;
  const SDL_FPoint q[4] = {{left, top},
                           {left + img->width, top},
                           {left + img->width, top + img->height},
                           {left, top + img->height}};
  // The canvas groups' alpha fades the outlined text as one.
  drawQuad(batch_, img->texture, q, within(img->uv, {0, 0, 1, 1}),
           toSdl({1, 1, 1, 1}, base_item.alpha));
  return kCopies + 1;
}

}  // namespace sorvane
