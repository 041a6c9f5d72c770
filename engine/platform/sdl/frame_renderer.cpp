#include "engine/platform/sdl/frame_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/frame_view.h"
#include "engine/renderables.h"
#include "engine/template_pictures.h"
#include "engine/world.h"

namespace sorvane {

using frame::channel;
using frame::corners;
using frame::kUiUnitsPerPixel;
using frame::textBounds;
using frame::toAlign;
using frame::toSdl;

namespace {

bool softwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      texts_(renderer, fonts_),
      images_(renderer, softwareRenderer(renderer)),
      batch_(renderer),
      rasters_(renderer),
      software_(softwareRenderer(renderer)) {}

// On the software renderer a text's colour goes into its raster, which is then drawn untinted;
// colour is left with the alpha alone.
SDL_Color FrameRenderer::tintOf(SDL_Color& colour) const {
  if (!software_) return {255, 255, 255, 255};
  const SDL_Color tint{colour.r, colour.g, colour.b, 255};
  colour = {255, 255, 255, colour.a};
  return tint;
}

void FrameRenderer::render(World& world, GameArea area, const Toast& toast) {
  prepare(world, area, toast);
  drawPrepared();
}

FrameRenderer::View FrameRenderer::makeView(World& world, GameArea area, Color& background) const {
  View view;
  view.area = area;
  view.size = {static_cast<float>(area.w), static_cast<float>(area.h)};
  view.camera = world.mainCamera();
  view.clip = {area.x, area.y, area.w, area.h};
  background = {0.98f, 0.95f, 0.92f, 1};
  if (view.camera) {
    const Viewport& r = view.camera->rect;
    view.clip = {area.x + static_cast<int>(std::lround(area.w * r.x)),
                 area.y + static_cast<int>(std::lround(area.h * r.y)),
                 static_cast<int>(std::lround(area.w * r.w)),
                 static_cast<int>(std::lround(area.h * r.h))};
    const float ortho = view.camera->orthographicSize;
    view.ppu = ortho > 0 ? area.h * r.h / (2 * ortho) : 0;
    background = view.camera->background;
    view.mapping = view.camera->screenMapping(view.size);
  } else {
    view.ppu = area.h / 10.0f;
    view.ox = area.w / 2.0f;
    view.oy = area.h / 2.0f;
  }
  view.full = view.clip;
  return view;
}

void FrameRenderer::drawPrepared() {
  if (!world_) return;
  World& world = *world_;
  const GameArea area = area_;
  const Toast& toast = toast_;
  const int calls_before = batch_.drawCalls(), tris_before = batch_.triangles();
  stats_.rasters = 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, nullptr);

  Color background;
  View view = makeView(world, area, background);
  const SDL_Rect clip = view.clip;
  // Only the changed boxes, when the target still holds the last frame drawn.
  std::vector<SDL_Rect> passes;
  const bool partial = software_ && keeps_pixels_ && shown_valid_ && scene_ == shown_scene_ &&
                       clip.w > 0 && clip.h > 0 && changedBoxes(clip, passes);
  if (!partial) {
    passes.assign(1, clip);
    // Black bars only where the view leaves some of the output uncovered (a software renderer
    // pays for every pixel it fills).
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < out_w || clip.y + clip.h < out_h) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
  }
  // An empty viewport shows nothing (SDL would take an empty clip as no clip at all).
  if (clip.w <= 0 || clip.h <= 0) passes.clear();
  if (!passes.empty()) expectDrawn();
  // What lies under the top cover comes from the layer while it is as the layer holds it. The
  // layer is made on a frame drawn whole once that has looked the same for a few frames: making it
  // draws what the things over the cover hide as well, which an animation under the cover would
  // pay for every few frames for nothing.
  under_rest_ = under_ > 0 && under_hash_ == under_shown_ ? under_rest_ + 1 : 0;
  const bool use_layer = under_ > 0 && layer_.texture && layer_.hash == under_hash_ &&
                         SDL_RectEquals(&layer_.at, &clip);
  const bool make_layer = under_ > 0 && !use_layer && !partial && under_rest_ >= kLayerRest;
  if (!use_layer) layer_.hash = 0;
  if (under_ == 0) layer_.texture.reset();  // the texture is kept for the next layer till then
  // What is hidden depends on the items alone, not on the pass: worked out once a frame.
  if (software_ && !passes.empty()) findHidden(view);
  for (const SDL_Rect& pass : passes) {
    // The clip first: the fill below must land in this pass, not in the one before it.
    view.clip = pass;
    SDL_RenderSetClipRect(renderer_, &pass);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    size_t first = 0;
    if (use_layer) {
      copyLayer(pass);
      first = under_;
    } else {
      // The background colour only where no opaque background picture covers the pass.
      SDL_Rect bands[4];
      const int n = frame::around(pass, backgroundBox(pass, view), bands);
      fillBoxes(bands, n,
                {channel(background.r), channel(background.g), channel(background.b), 255});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (make_layer) {
      // Drawn whole, without the parts that what is over the cover would hide: the layer must
      // hold them when that moves.
      findHidden(view, under_);  // a layer is the software renderer's alone
      drawItems(view, 0, under_);
      keepLayer(clip);
      findHidden(view);
      first = under_;
    }
    drawItems(view, first);
    // Over everything; drawn in part, only within the pass: outside it the kept pixels hold the
    // toast already, and another copy would blend over it.
    if (partial && toast.alpha > 0 && !toast.text.empty()) drawToast(toast, area);
    batch_.flush();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!partial && toast.alpha > 0 && !toast.text.empty()) drawToast(toast, area);
  batch_.flush();
  shown_.swap(looks_);
  shown_scene_ = scene_;
  shown_valid_ = true;
  under_shown_ = under_hash_;

  readAhead();
  texts_.endFrame();
  std::vector<const void*> gone;
  images_.endFrame(&gone);
  for (const void* t : gone) rasters_.forget(t);
  rasters_.endFrame();
  fonts_.trim();
  stats_.items = static_cast<int>(items_.size());
  stats_.passes = partial ? static_cast<int>(passes.size()) : 0;
  if (partial)
    drawn_boxes_ = passes;
  else
    drawn_boxes_.clear();
  stats_.under_layer = use_layer && !passes.empty() ? static_cast<int>(under_) : 0;
  stats_.draw_calls = batch_.drawCalls() - calls_before;
  stats_.triangles = batch_.triangles() - tris_before;
  stats_.texts_rasterised = texts_.rasterised();
  stats_.decode_wait_ms = images_.waitedMs();
  stats_.pixel_uploads = images_.pixelUploads();
  world_ = nullptr;
}

void FrameRenderer::drawItems(const View& view, size_t first, size_t last) {
  for (size_t i = first; i < std::min(last, items_.size()); ++i) {
    const DrawItem& item = items_[i];
    const Renderer* r = item.renderer;
    if (item.alpha <= 0) continue;  // a group faded out draws nothing
    if (software_ && hidden_[i]) {
      rasteriseHidden(item, view);
      continue;
    }
    cover_ = software_ ? covers_[i] : SDL_Rect{};
    if (as<Sprite>(r))
      drawSprite(item, view);
    else if (as<TextMesh>(r))
      drawTextMesh(item, view);
    else if (as<UIText>(r))
      drawUIText(item, view);
    else if (as<UIImage>(r))
      drawUIImage(item, view);
  }
}

const ImageTexture* FrameRenderer::picture(const std::shared_ptr<Texture>& texture,
                                           const std::string& image) {
  if (texture) {
    std::vector<SDL_Texture*> replaced;
    const ImageTexture* t = images_.of(texture, &replaced);
    for (const SDL_Texture* gone : replaced) rasters_.forget(gone);
    return t;
  }
  if (image.empty()) return nullptr;
  return images_.byName(image, world_->resources(), world_->log());
}

// The asset picture an item shows by name (not a texture made at run time), and its size; null
// when it shows none.
const std::string* FrameRenderer::namedPicture(const DrawItem& item, Vec2* size) {
  const std::string* image = nullptr;
  if (const auto* s = as<Sprite>(item.renderer)) {
    if (s->shape != Sprite::Shape::Image || s->texture) return nullptr;
    if (size) *size = s->size;
    image = &s->image;
  } else if (const auto* u = as<UIImage>(item.renderer)) {
    if (u->texture) return nullptr;
    if (size) *size = u->size;
    image = &u->image;
  }
  return image && !image->empty() ? image : nullptr;
}

// An opaque picture over half the view or more: a screen's background, which stays where it is,
// so its scaled copy is made on its first frame instead of the picture being scaled twice.
bool FrameRenderer::isBackground(const ImageTexture& tex, SDL_FRect box, const View& view) const {
  Uint32 format = 0;
  // Pictures kept as pixels are opaque ones.
  const bool opaque =
      tex.texture ? SDL_QueryTexture(tex.texture, &format, nullptr, nullptr, nullptr) == 0 &&
                        !SDL_ISPIXELFORMAT_ALPHA(format)
                  : !tex.pixels.empty();
  return opaque && 2.0 * box.w * box.h >= static_cast<double>(view.full.w) * view.full.h;
}

// On the software renderer, a picture's scaled copy for the box (empty: drawn directly this
// frame); a picture kept as pixels is scaled (and mirrored) straight from them, at any size: a
// texture of its own size would cost more than the copy (a background shown as a small photo).
Raster FrameRenderer::pictureRaster(const ImageTexture& tex, SDL_FRect box, Vec3 scale,
                                    const View& view) {
  const bool background = isBackground(tex, box, view);
  if (!tex.pixels.empty()) {
    const Raster r = rasters_.scaled(tex.pixels.data(), tex.width, tex.height, box, scale.x < 0,
                                     scale.y < 0, background);
    if (r.texture) return r;
  }
  SDL_Texture* t = images_.texture(tex);
  return t ? rasters_.picture(t, box, scale.x < 0, scale.y < 0, background) : Raster{};
}

// A background under an opaque cover (the first frame of a screen, under the fade) gets its
// scaled copy now, so the frame that first shows it only copies it.
void FrameRenderer::rasteriseHidden(const DrawItem& item, const View& view) {
  Vec2 size;
  const std::string* image = namedPicture(item, &size);
  if (!image) return;
  const ImageTexture* tex = images_.cached(*image);
  if (!tex) return;
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = std::fabs(size.x * item.scale.x) * view.ppu / 2,
              hh = std::fabs(size.y * item.scale.y) * view.ppu / 2;
  const SDL_FRect box{c.x - hw, c.y - hh, 2 * hw, 2 * hh};
  if (isBackground(*tex, box, view)) pictureRaster(*tex, box, item.scale, view);
}

void FrameRenderer::readAhead() {
  // Textures a frame may make of pictures decoded ahead that it does not draw yet: the next
  // screen's arrive over the frames of the fade before it, not all on its first frame.
  constexpr double kBudgetMs = 1.5;
  expectNamed(*world_);
  images_.settle(kBudgetMs);
}

void FrameRenderer::expectNamed(World& world) {
  std::string next = world.takeExpectedTemplate();
  if (!next.empty())
    for (const std::string& name : templatePictures(world.resources(), next))
      images_.expect(name, world.resources());
  for (const std::string& name : world.takeExpectedPictures())
    images_.expect(name, world.resources());
}

// The pictures this frame draws that are not in the cache yet are all decoded side by side on the
// workers, rather than one after the other as the frame reaches them.
void FrameRenderer::expectDrawn() {
  for (const DrawItem& item : items_) {
    const std::string* image = namedPicture(item);
    if (image && item.alpha > 0 && !images_.cached(*image))
      images_.expect(*image, world_->resources());
  }
}

void FrameRenderer::drawSprite(const DrawItem& item, const View& view) {
  const auto& s = static_cast<const Sprite&>(*item.renderer);
  SDL_FPoint c = view.toScreen(item.position);
  // On the software renderer shapes sit on whole pixels, as texts do, so a shape sliding across
  // the screen is one raster copied to each place rather than new triangles every frame.
  if (software_ && s.shape != Sprite::Shape::Image) c = {std::round(c.x), std::round(c.y)};
  const float hw = s.size.x * item.scale.x * view.ppu / 2,
              hh = s.size.y * item.scale.y * view.ppu / 2;
  if (s.shape != Sprite::Shape::Polygon && !view.shows(c.x - std::fabs(hw), c.y - std::fabs(hh),
                                                       c.x + std::fabs(hw), c.y + std::fabs(hh)))
    return;
  const SDL_Color colour = toSdl(s.color, item.alpha);
  if (colour.a == 0 && (s.outlineWidth <= 0 || s.outlineColor.a <= 0)) return;
  const float min_scale = std::min(std::fabs(item.scale.x), std::fabs(item.scale.y));
  Path path;
  switch (s.shape) {
    case Sprite::Shape::Image: {
      const ImageTexture* tex = picture(s.texture, s.image);
      if (!tex) return;
      if (software_) {
        const SDL_FRect box{c.x - std::fabs(hw), c.y - std::fabs(hh), 2 * std::fabs(hw),
                            2 * std::fabs(hh)};
        const Raster r = pictureRaster(*tex, box, item.scale, view);
        if (r.texture) return copyAround(r, colour, cover_);
      }
      SDL_Texture* texture = images_.texture(*tex);
      if (!texture) return;
      SDL_FPoint q[4];
      const SDL_FRect uv = corners(q, c.x - std::fabs(hw), c.y - std::fabs(hh), 2 * std::fabs(hw),
                                   2 * std::fabs(hh), c.x, c.y, item.scale);
      drawQuad(batch_, texture, q, uv, colour);
      return;
    }
    case Sprite::Shape::Rect:
      path = rectPath(c, std::fabs(hw), std::fabs(hh));
      break;
    case Sprite::Shape::RoundedRect:
      path = roundedRectPath(c, hw, hh, s.cornerRadius * min_scale * view.ppu);
      break;
    case Sprite::Shape::Ellipse:
      path = ellipsePath(c, hw, hh);
      break;
    case Sprite::Shape::Polygon:
      for (const Vec2& p : s.points)
        path.push_back({c.x + p.x * item.scale.x * view.ppu, c.y - p.y * item.scale.y * view.ppu});
      if (!path.empty()) {
        auto [lx, hx] = std::minmax_element(path.begin(), path.end(),
                                            [](SDL_FPoint a, SDL_FPoint b) { return a.x < b.x; });
        auto [ly, hy] = std::minmax_element(path.begin(), path.end(),
                                            [](SDL_FPoint a, SDL_FPoint b) { return a.y < b.y; });
        if (!view.shows(lx->x, ly->y, hx->x, hy->y)) return;
      }
      break;
  }
  const float width = s.outlineWidth * min_scale * view.ppu;
  if (software_) {
    const SDL_Rect& v = view.clip;
    if (s.shape == Sprite::Shape::Rect && (width <= 0 || s.outlineColor.a <= 0) &&
        frame::coversAll(c, std::fabs(hw), std::fabs(hh), v)) {
      // A rectangle over the whole view (a dimmer): its edges are off screen, and an opaque
      // texture drawn with an alpha is the fastest blend the software renderer has.
      const Raster r = rasters_.solid({colour.r, colour.g, colour.b, 255}, view.full);
      if (r.texture) return copyAround(r, {255, 255, 255, colour.a}, cover_);
      batch_.flush();
      SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
      SDL_RenderFillRect(renderer_, &v);
      return;
    }
    if ((s.shape == Sprite::Shape::Rect || s.shape == Sprite::Shape::RoundedRect) &&
        drawSliced(
            c, hw, hh, s.shape == Sprite::Shape::Rect ? 0 : s.cornerRadius * min_scale * view.ppu,
            toSdl(s.color, 1), toSdl(s.outlineColor, 1), width, channel(item.alpha), view.clip))
      return;
    const Raster r = rasters_.shape(path, toSdl(s.color, 1), toSdl(s.outlineColor, 1), width);
    if (r.texture) return copyAround(r, {255, 255, 255, channel(item.alpha)}, cover_);
  }
  fillOutlined(batch_, path, colour, toSdl(s.outlineColor, item.alpha), width);
}

void FrameRenderer::drawTextMesh(const DrawItem& item, const View& view) {
  const auto& t = static_cast<const TextMesh&>(*item.renderer);
  const float sy = std::fabs(item.scale.y), sx = std::fabs(item.scale.x);
  const float em = t.fontSize * t.characterSize / 10 * sy * view.ppu;
  const int px = static_cast<int>(std::lround(em));
  if (px < 2 || sx <= 0) return;
  TextStyle style;
  style.face = {t.font, t.bold, false};
  style.px = px;
  style.align = toAlign(t.alignment);
  style.line_spacing = t.lineSpacing;
  style.rich_text = t.richText;
  style.tab_size = t.tabSize;
  {
    const SDL_FPoint at = view.toScreen(item.position);
    const SDL_FRect b = textBounds(t.text, px, t.lineSpacing, 0);
    const float bw = b.w * sx / sy;  // mirrored or not, the text lies within one box each way
    if (!view.shows(at.x - bw, at.y - b.h, at.x + bw, at.y + b.h)) return;
  }
  SDL_Color colour = toSdl(t.color, item.alpha);
  float k = 1;  // another size stands in while the size changes frame by frame
  const TextImage* img = texts_.get(t.text, style, tintOf(colour), &k);
  if (!img) return;
  // The raster is the nearest whole pixel size and is drawn at its own size, on whole pixels, so
  // glyphs stay sharp; only a squashed scale stretches it.
  const float stretch = sx / sy;
  const bool square = std::fabs(stretch - 1) < 0.01f && k == 1;
  const float w = square ? static_cast<float>(img->width) : img->width * stretch * k;
  const float h = static_cast<float>(img->height) * k;
  const SDL_FPoint c = view.toScreen(item.position);
  const int col = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
  float left = c.x - w * 0.5f * col, top = c.y - h * 0.5f * row;
  if (square) {
    left = std::round(left);
    top = std::round(top);
  }
  SDL_FPoint q[4];
  const SDL_FRect uv = corners(q, left, top, w, h, c.x, c.y, item.scale);
  drawQuad(batch_, img->texture, q, uv, colour);
}

void FrameRenderer::drawUIText(const DrawItem& item, const View& view) {
  const auto& t = static_cast<const UIText&>(*item.renderer);
  const float sy = std::fabs(item.scale.y), sx = std::fabs(item.scale.x);
  const float em = t.fontSize * kUiUnitsPerPixel * sy * view.ppu;
  const int px = static_cast<int>(std::lround(em));
  if (px < 2 || sx <= 0) return;
  const float box_w = t.size.x * sx * view.ppu;
  TextStyle style;
  style.face = {t.font, false, false};
  style.px = px;
  style.align = toAlign(t.alignment);
  style.line_spacing = t.lineSpacing;
  style.wrap_width = t.wrap ? std::max(1, static_cast<int>(box_w)) : 0;
  {
    const SDL_FPoint at = view.toScreen(item.position);
    const SDL_FRect b = textBounds(t.text, px, t.lineSpacing, static_cast<float>(style.wrap_width));
    const float bw = std::max(b.w, box_w);
    if (!view.shows(at.x - bw, at.y - b.h, at.x + bw, at.y + b.h)) return;
  }
  SDL_Color colour = toSdl(t.color, item.alpha);
  float k = 1;
  const TextImage* img = texts_.get(t.text, style, tintOf(colour), &k);
  if (!img) return;
  // Drawn at its own size on whole pixels, as text meshes are.
  const float w = img->width * k, h = img->height * k;
  const SDL_FPoint c = view.toScreen(item.position);
  const float left = std::round(t.alignment == TextMesh::Alignment::Left    ? c.x - box_w / 2
                                : t.alignment == TextMesh::Alignment::Right ? c.x + box_w / 2 - w
                                                                            : c.x - w / 2);
  const float top = std::round(c.y - h / 2);
  SDL_FPoint q[4];
  const SDL_FRect uv = corners(q, left, top, w, h, c.x, c.y, item.scale);
  drawQuad(batch_, img->texture, q, uv, colour);
}

void FrameRenderer::drawUIImage(const DrawItem& item, const View& view) {
  const auto& u = static_cast<const UIImage&>(*item.renderer);
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = std::fabs(u.size.x * item.scale.x) * view.ppu / 2;
  const float hh = std::fabs(u.size.y * item.scale.y) * view.ppu / 2;
  if (!view.shows(c.x - hw, c.y - hh, c.x + hw, c.y + hh)) return;
  const SDL_Color colour = toSdl(u.color, item.alpha);
  if (const ImageTexture* tex = picture(u.texture, u.image)) {
    if (software_) {
      const SDL_FRect box{c.x - hw, c.y - hh, 2 * hw, 2 * hh};
      const Raster r = pictureRaster(*tex, box, item.scale, view);
      if (r.texture) return copyAround(r, colour, cover_);
    }
    SDL_Texture* texture = images_.texture(*tex);
    if (!texture) return;
    SDL_FPoint q[4];
    const SDL_FRect uv = corners(q, c.x - hw, c.y - hh, 2 * hw, 2 * hh, c.x, c.y, item.scale);
    drawQuad(batch_, texture, q, uv, colour);
  } else if (u.image.empty()) {  // an image with no picture is a tinted box
    if (software_) {             // as a rectangle sprite is drawn
      const SDL_FPoint p{std::round(c.x), std::round(c.y)};
      if (frame::coversAll(p, hw, hh, view.clip)) {
        const Raster r = rasters_.solid({colour.r, colour.g, colour.b, 255}, view.full);
        if (r.texture) return copyAround(r, {255, 255, 255, colour.a}, cover_);
      }
      if (drawSliced(p, hw, hh, 0, toSdl(u.color, 1), {}, 0, channel(item.alpha), view.clip))
        return;
    }
    fillPath(batch_, rectPath(c, hw, hh), colour);
  }
}

void FrameRenderer::drawToast(const Toast& toast, GameArea area) {
  TextStyle style;
  style.px = std::max(8, static_cast<int>(std::lround(area.h * 0.026f)));
  style.wrap_width = area.w * 3 / 4;
  const TextImage* img = texts_.get(toast.text, style);
  if (!img) return;
  const float pad = style.px * 0.8f;
  const float cx = area.x + area.w / 2.0f, cy = std::round(area.y + area.h * 0.86f);
  const float hw = img->width / 2.0f + pad, hh = img->height / 2.0f + pad * 0.6f;
  fillPath(batch_, roundedRectPath({cx, cy}, hw, hh, hh),
           toSdl({0.12f, 0.11f, 0.14f, 0.9f}, toast.alpha));
  SDL_FPoint q[4];
  const float left = std::round(cx - img->width / 2.0f), top = std::round(cy - img->height / 2.0f);
  const SDL_FRect uv = corners(q, left, top, static_cast<float>(img->width),
                               static_cast<float>(img->height), cx, cy, {1, 1, 1});
  drawQuad(batch_, img->texture, q, uv, toSdl({1, 1, 1, 1}, toast.alpha));
}

}  // namespace sorvane
