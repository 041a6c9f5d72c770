/*
 * Turns the draw list that prepare() collected into pixels on an SDL renderer. drawPrepared()
 * rebuilds the view from the world, lets drawItems() put each item's geometry into one shared
 * batch, and then sends that batch either straight to the output or, with frame keeping on, into a
 * texture where only changed rectangles are redrawn. The toast goes on top in a batch of its own,
 * and the caches are tidied last. world_ links the two halves: prepare() sets it, the picture
 * lookups read it, and drawPrepared() clears it at its end.
 */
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

// fonts_ is declared before texts_ and fits_ in the class, so it is already built when they are
// constructed from it; keep that order.
FrameRenderer::FrameRenderer(SDL_Renderer* renderer, const std::vector<std::string>& font_files)
    : renderer_(renderer),
      fonts_(font_files),
      texts_(renderer, fonts_),
      fits_(fonts_),
      images_(renderer),
      batch_(renderer) {
  // The callback captures nothing and gets this object back through owner, so the object must stay
  // at its address; the deleted copy operations help to keep that true.
  batch_.setWhiteLookup(
      [](void* owner, SDL_Texture* texture, SDL_FPoint* uv) {
        auto* self = static_cast<FrameRenderer*>(owner);
        return self->images_.whiteOf(texture, uv) || self->texts_.whiteOf(texture, uv);
      },
      this);
}

void FrameRenderer::render(World& world, GameArea area, const Toast& toast) {
  prepare(world, area, toast);
  drawPrepared();
}

// Without a camera the view is ten world units high with the origin at the centre of the area:
// 1920 by 1080 gives 108 pixels per unit and an origin at (960, 540).
FrameRenderer::View FrameRenderer::makeView(World& world, GameArea area, Color& background) const {
  View view;
  view.area = area;
  view.size = {static_cast<float>(area.w), static_cast<float>(area.h)};
  view.camera = world.mainCamera();
  view.clip = {area.x, area.y, area.w, area.h};
  background = {0.98f, 0.95f, 0.92f, 1};
  if (view.camera) {
    const Viewport& r = view.camera->rect;
    // The viewport is a fraction of the area, rounded to whole pixels: an area at x 100 and 800
    // wide with rect.x 0.25 and rect.w 0.5 gives a clip at x 300, 400 wide.
    view.clip = {area.x + static_cast<int>(std::lround(area.w * r.x)),
                 area.y + static_cast<int>(std::lround(area.h * r.y)),
                 static_cast<int>(std::lround(area.w * r.w)),
                 static_cast<int>(std::lround(area.h * r.h))};
    const float ortho = view.camera->orthographicSize;
    // orthographicSize is half the visible height: 1080 pixels at size 5 make 1080 / 10 = 108
    // pixels per unit. A size of zero or less gives 0 instead of a division by zero.
    view.ppu = ortho > 0 ? area.h * r.h / (2 * ortho) : 0;
    background = view.camera->background;
    view.mapping = view.camera->screenMapping(view.size);
  } else {
    view.ppu = area.h / 10.0f;
    view.ox = area.w / 2.0f;
    view.oy = area.h / 2.0f;
  }
  return view;
}

// The caller owns renderer_ and must destroy it after this object, because SDL frees a renderer's
// textures along with it and kept_ would then dangle.
FrameRenderer::~FrameRenderer() {
  if (kept_) SDL_DestroyTexture(kept_);
}

// Each prepare() serves one draw: world_ is null again at the end, so a second call without a new
// prepare() returns at once.
void FrameRenderer::drawPrepared() {
  if (!world_) return;
  World& world = *world_;
  // The batch's counters run on from frame to frame, so the frame's own figures are differences:
  // 500 calls before and 512 after are reported as 12.
  const int calls_before = batch_.drawCalls(), tris_before = batch_.triangles();
  Color background;
  const View view = makeView(world, area_, background);
  const SDL_Color back{channel(background.r), channel(background.g), channel(background.b), 255};
  // An empty viewport shows nothing (SDL would take an empty clip as no clip at all).
  const bool shows = view.clip.w > 0 && view.clip.h > 0;
  if (shows) {
    // Decoding is requested for the whole list before drawItems() asks for the first picture, so
    // the pictures can be decoded in parallel.
    expectDrawn();
    drawItems(view);  // collected, drawn below
  }
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // drawKept() returns false only before it clears the batch, so the direct path below still has
  // every item to draw.
  if (!(keep_frame_ && shows && drawKept(view, back, out_w, out_h))) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the black bars around the game area
    if (shows) {
      SDL_RenderSetClipRect(renderer_, &view.clip);
      SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
      SDL_RenderFillRect(renderer_, &view.clip);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      // Flushed while the clip is set, so an item reaching past the camera's viewport does not
      // spill onto the black bars.
      batch_.flush();
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    batch_.clear();
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Drawn after the kept texture has been shown and the target is the output again, so the toast
  // never gets into that texture and can fade or vanish without a redraw beneath it.
  if (toast_.alpha > 0 && !toast_.text.empty()) drawToast(toast_, area_);
  batch_.flush();

  // Needs world_, so it has to run before the pointer is cleared below.
  readAhead();
  texts_.endFrame();
  images_.endFrame();
  fonts_.trim();
  stats_.items = static_cast<int>(items_.size());
  stats_.draw_calls = batch_.drawCalls() - calls_before;
  stats_.triangles = batch_.triangles() - tris_before;
  stats_.texts_rasterised = texts_.rasterised();
  stats_.decode_wait_ms = images_.waitedMs();
  world_ = nullptr;
}

// Works in a fixed order: make sure the texture fits the output, decide between a whole and a
// partial redraw, draw into the texture, then copy it to the output. whole_ is cleared only at the
// end, so a failure on the way leaves the next frame to be drawn whole.
bool FrameRenderer::drawKept(const View& view, SDL_Color back, int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return false;
  if (!kept_ || kept_w_ != out_w || kept_h_ != out_h) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out_w,
                              out_h);
    kept_w_ = out_w;
    kept_h_ = out_h;
    // A new texture has no defined content, so there is nothing to update in place. If creation
    // failed, the null kept_ brings the next frame back here to try again.
    whole_ = true;
    if (!kept_) return false;
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
  }
  // What every pixel depends on: where the camera draws, its background, and the textures let
  // go (one made again at the same address may hold other pixels).
  const uint64_t scene = (static_cast<uint64_t>(view.clip.x) * 73856093u) ^
                         (static_cast<uint64_t>(view.clip.y) * 19349663u) ^
                         (static_cast<uint64_t>(view.clip.w) << 20) ^
                         (static_cast<uint64_t>(view.clip.h) << 36) ^
                         (static_cast<uint64_t>(back.r) << 8 | back.g << 16 | back.b << 24) ^
                         (static_cast<uint64_t>(texts_.released()) << 44) ^
                         (static_cast<uint64_t>(images_.released()) << 54);
  // whole_ is only ever raised here, so an earlier redrawAll() still holds when the scene value is
  // unchanged.
  if (scene != kept_scene_) whole_ = true;
  kept_scene_ = scene;
  batch_.finish();
  const bool in_place = batch_.changedSince(view.clip, changed_);
  if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
    // The texture has missed this frame, so later changes could not be applied to it in place.
    whole_ = true;
    return false;
  }
  // Leaves the clip set to r and blending switched on; the drawWithin() call after each fill
  // relies on both.
  auto fill = [&](const SDL_Rect& r) {
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  };
  if (whole_ || !in_place) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the black bars around the game area
    fill(view.clip);
    batch_.drawWithin(nullptr);
  } else {
    // Each changed rectangle drawn again from its background up: whatever touches it, in order.
    for (const SDL_Rect& r : changed_) {
      // The opaque fill removes the old pixels first. Without it a translucent item would blend
      // over its own last result: at alpha 0.5, a second pass would cover 75 percent instead of
      // 50.
      fill(r);
      batch_.drawWithin(&r);
    }
  }
  batch_.clear();
  // The target has to be the output again before the copy, since a texture cannot be copied onto
  // itself. The clip is lifted so that the black bars are copied too.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
  whole_ = false;
  return true;
}

// A full-screen dimmer: a plain translucent rectangle, darker than mid grey, over all the camera
// shows (what a popup lays over the screen below it).
bool FrameRenderer::isDimmer(const DrawItem& item, const View& view) {
  const auto* s = as<Sprite>(item.renderer);
  if (!s || s->shape != Sprite::Shape::Rect || (s->outlineWidth > 0 && s->outlineColor.a > 0))
    return false;
  const float a = s->color.a * item.alpha;
  // Fully opaque rectangles do not count, and the brightest channel decides: black at alpha 0.6
  // passes, while (0.2, 0.2, 0.6) fails on its blue.
  if (a <= 0 || a >= 1 || std::max({s->color.r, s->color.g, s->color.b}) > 0.5f) return false;
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = std::fabs(s->size.x * item.scale.x) * view.ppu / 2,
              hh = std::fabs(s->size.y * item.scale.y) * view.ppu / 2;
  return c.x - hw <= view.clip.x && c.y - hh <= view.clip.y &&
         c.x + hw >= view.clip.x + view.clip.w && c.y + hh >= view.clip.y + view.clip.h;
}

void FrameRenderer::drawItems(const View& view) {
  // A popup over a popup dims the screen once: only the topmost dimmer is drawn, so the screen
  // under two popups looks as it does under one, and is not filled twice more.
  size_t top_dimmer = items_.size();
  // Later items lie on top, so the search runs from the end. The test comes before the decrement,
  // which ends the loop after index 0 without wrapping the unsigned counter.
  for (size_t i = items_.size(); i-- > 0;)
    if (isDimmer(items_[i], view)) {
      top_dimmer = i;
      break;
    }
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawItem& item = items_[i];
    const Renderer* r = item.renderer;
    // Only the lower dimmers go; what lies between them stays. With screen, dimmer, popup, dimmer,
    // popup as items 0 to 4, top_dimmer is 3 and item 1 is skipped, while the first popup is still
    // darkened by item 3. When no dimmer was found, the middle test saves checking each item
    // again.
    if (i < top_dimmer && top_dimmer < items_.size() && isDimmer(item, view)) continue;
    if (as<TextMesh>(r)) {
      if (const size_t drawn = drawOutlined(i, view)) {
        // The loop adds one itself: five items drawn from index 4 move i to 8, and the next pass
        // starts at 9. A result of 0 falls through to the single text below.
        i += drawn - 1;
        continue;
      }
    }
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

// A texture set at run time wins over the name. The result may be null, which callers must check,
// and the lookup by name needs world_, so this works only between prepare() and the end of
// drawPrepared().
const ImageTexture* FrameRenderer::picture(const std::shared_ptr<Texture>& texture,
                                           const std::string& image) {
  if (texture) return images_.of(texture);
  if (image.empty()) return nullptr;
  return images_.byName(image, world_->resources(), world_->log());
}

// The asset picture an item shows by name (not a texture made at run time), and its size; null
// when it shows none.
const std::string* FrameRenderer::namedPicture(const DrawItem& item) {
  const std::string* image = nullptr;
  if (const auto* s = as<Sprite>(item.renderer)) {
    if (s->shape != Sprite::Shape::Image || s->texture) return nullptr;
    image = &s->image;
  } else if (const auto* u = as<UIImage>(item.renderer)) {
    if (u->texture) return nullptr;
    image = &u->image;
  }
  return image && !image->empty() ? image : nullptr;
}

void FrameRenderer::readAhead() {
  // Textures a frame may make of pictures decoded ahead that it does not draw yet: the next
  // screen's arrive over the frames of the fade before it, not all on its first frame.
  constexpr double kBudgetMs = 1.5;
  expectNamed(*world_);
  images_.settle(kBudgetMs);
}

// Takes the world as a parameter instead of using world_, because it may also be called before
// prepare() has set that pointer.
void FrameRenderer::expectNamed(World& world) {
  images_.usePool(world.decodePool());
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
    // Invisible items and cached pictures are left out, but items outside the view and repeated
    // names are not filtered here.
    if (image && item.alpha > 0 && !images_.cached(*image))
      images_.expect(*image, world_->resources());
  }
}

void FrameRenderer::drawSprite(const DrawItem& item, const View& view) {
  const auto& s = static_cast<const Sprite&>(*item.renderer);
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = s.size.x * item.scale.x * view.ppu / 2,
              hh = s.size.y * item.scale.y * view.ppu / 2;
  // A polygon's extent comes from its points and not from size, so it is tested further down once
  // its path is known. The absolute values keep the box the right way round under a negative,
  // mirroring scale.
  if (s.shape != Sprite::Shape::Polygon && !view.shows(c.x - std::fabs(hw), c.y - std::fabs(hh),
                                                       c.x + std::fabs(hw), c.y + std::fabs(hh)))
    return;
  const SDL_Color colour = toSdl(s.color, item.alpha);
  // A transparent fill alone is not enough to skip a sprite, as its outline may still show.
  if (colour.a == 0 && (s.outlineWidth <= 0 || s.outlineColor.a <= 0)) return;
  // Radius and outline follow the smaller scale, so they stay even when the shape is stretched:
  // scale (2, 0.5) with radius 0.2 at 100 pixels per unit gives 10 pixels.
  const float min_scale = std::min(std::fabs(item.scale.x), std::fabs(item.scale.y));
  Path path;
  switch (s.shape) {
    case Sprite::Shape::Image: {
      const ImageTexture* tex = picture(s.texture, s.image);
      if (!tex) return;
      SDL_FPoint q[4];
      // The rectangle is passed with positive sizes; the sign of a mirroring scale reaches
      // corners() only through item.scale.
      const SDL_FRect uv = corners(q, c.x - std::fabs(hw), c.y - std::fabs(hh), 2 * std::fabs(hw),
                                   2 * std::fabs(hh), c.x, c.y, item.scale);
      drawQuad(batch_, tex->texture, q, within(*tex, uv), colour);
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
      // World y points up and screen y down, hence the minus: with the centre at (960, 540) and
      // 108 pixels per unit, point (1, 2) lands at (1068, 324).
      for (const Vec2& p : s.points)
        path.push_back({c.x + p.x * item.scale.x * view.ppu, c.y - p.y * item.scale.y * view.ppu});
      // For an empty path minmax_element returns end iterators, which must not be dereferenced.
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
  fillOutlined(batch_, path, colour, toSdl(s.outlineColor, item.alpha), width);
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
  // 0 stands for no wrapping, so a box narrower than one pixel is raised to 1 to keep wrapping on.
  style.wrap_width = t.wrap ? std::max(1, static_cast<int>(box_w)) : 0;
  TextStyle unscaled = style;
  const float unit = kUiUnitsPerPixel * view.ppu;  // pixels per size unit at scale 1
  unscaled.px = static_cast<int>(std::lround(t.fontSize * unit));
  // The font size and box are given at scale 1 and the item's scale separately as sy; the size to
  // draw at and the possibly cut text come back in fit.
  const ScaledFit fit =
      fitAtScale(fits_, t.text, unscaled, t.size.x * view.ppu, t.size.y * view.ppu,
                 minTextPx(unscaled.px, t.minFontSize, unit), sy, &world_->log(), &t.gameObject());
  style.px = fit.px;
  {
    const SDL_FPoint at = view.toScreen(item.position);
    const SDL_FRect b =
        textBounds(*fit.text, px, t.lineSpacing, static_cast<float>(style.wrap_width));
    // Tested before the raster is requested, so text off screen costs none. The box reaches a full
    // width to either side of the centre, which covers left, right and centred text alike.
    const float bw = std::max(b.w, box_w);
    if (!view.shows(at.x - bw, at.y - b.h, at.x + bw, at.y + b.h)) return;
  }
  const SDL_Color colour = toSdl(t.color, item.alpha);
  float k = 1;
  const TextImage* img = texts_.get(*fit.text, style, &k);
  if (!img) return;
  // Drawn at its own size on whole pixels, as text meshes are.
  const float w = img->width * k, h = img->height * k;
  const SDL_FPoint c = view.toScreen(item.position);
  // Aligned within the box, not to the text: with the centre at 500, a box of 200 and text 120
  // wide, left starts at 400, right at 480 and centred at 440. Vertically the text is always
  // centred.
  const float left = std::round(t.alignment == TextMesh::Alignment::Left    ? c.x - box_w / 2
                                : t.alignment == TextMesh::Alignment::Right ? c.x + box_w / 2 - w
                                                                            : c.x - w / 2);
  const float top = std::round(c.y - h / 2);
  SDL_FPoint q[4];
  const SDL_FRect uv = corners(q, left, top, w, h, c.x, c.y, item.scale);
  drawQuad(batch_, img->texture, q, within(img->uv, uv), colour);
}

void FrameRenderer::drawUIImage(const DrawItem& item, const View& view) {
  const auto& u = static_cast<const UIImage&>(*item.renderer);
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = std::fabs(u.size.x * item.scale.x) * view.ppu / 2;
  const float hh = std::fabs(u.size.y * item.scale.y) * view.ppu / 2;
  if (!view.shows(c.x - hw, c.y - hh, c.x + hw, c.y + hh)) return;
  const SDL_Color colour = toSdl(u.color, item.alpha);
  // A named picture that yields no texture draws nothing; the tinted box is only for images
  // without a name.
  if (const ImageTexture* tex = picture(u.texture, u.image)) {
    SDL_FPoint q[4];
    const SDL_FRect uv = corners(q, c.x - hw, c.y - hh, 2 * hw, 2 * hh, c.x, c.y, item.scale);
    drawQuad(batch_, tex->texture, q, within(*tex, uv), colour);
  } else if (u.image.empty()) {  // an image with no picture is a tinted box
    fillPath(batch_, rectPath(c, hw, hh), colour);
  }
}

void FrameRenderer::drawToast(const Toast& toast, GameArea area) {
  TextStyle style;
  // Scales with the area but stays at 8 pixels or more: a height of 1080 gives 28, while 200 would
  // give 5 and is raised to 8.
  style.px = std::max(8, static_cast<int>(std::lround(area.h * 0.026f)));
  style.wrap_width = area.w * 3 / 4;
  const TextImage* img = texts_.get(toast.text, style);
  if (!img) return;
  const float pad = style.px * 0.8f;
  const float cx = area.x + area.w / 2.0f, cy = std::round(area.y + area.h * 0.86f);
  const float hw = img->width / 2.0f + pad, hh = img->height / 2.0f + pad * 0.6f;
  // The corner radius equals half the height, which makes the ends of the box round like a pill's.
  fillPath(batch_, roundedRectPath({cx, cy}, hw, hh, hh),
           toSdl({0.12f, 0.11f, 0.14f, 0.9f}, toast.alpha));
  SDL_FPoint q[4];
  // Whole pixels keep the glyphs sharp: an image 101 wide centred at 960 would start at 909.5 and
  // is moved to 910.
  const float left = std::round(cx - img->width / 2.0f), top = std::round(cy - img->height / 2.0f);
  const SDL_FRect uv = corners(q, left, top, static_cast<float>(img->width),
                               static_cast<float>(img->height), cx, cy, {1, 1, 1});
  drawQuad(batch_, img->texture, q, within(img->uv, uv), toSdl({1, 1, 1, 1}, toast.alpha));
}

}  // namespace sorvane
