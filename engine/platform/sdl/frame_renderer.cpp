#include "engine/platform/sdl/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/renderables.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// UI text sizes are pixels of a 1136-pixel-high design whose height is 10 world units.
constexpr float kUiUnitsPerPixel = 10.0f / 1136.0f;

Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color toSdl(Color c, float alpha) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

TextAlign toAlign(TextMesh::Alignment a) {
  switch (a) {
    case TextMesh::Alignment::Left:
      return TextAlign::Left;
    case TextMesh::Alignment::Right:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}

// Corners of a w x h picture at (left, top), mirrored about (cx, cy) on each axis with a negative
// scale, top-left first and clockwise.
void corners(SDL_FPoint out[4], float left, float top, float w, float h, float cx, float cy,
             Vec3 scale) {
  out[0] = {left, top};
  out[1] = {left + w, top};
  out[2] = {left + w, top + h};
  out[3] = {left, top + h};
  for (int i = 0; i < 4; ++i) {
    if (scale.x < 0) out[i].x = 2 * cx - out[i].x;
    if (scale.y < 0) out[i].y = 2 * cy - out[i].y;
  }
}

}  // namespace

struct FrameRenderer::View {
  const Camera* camera = nullptr;
  GameArea area;
  Vec2 size;             // the game area's size, as the camera sees the screen
  float ppu = 96;        // pixels per world unit
  float ox = 0, oy = 0;  // screen pixel of the world origin, when there is no camera

  SDL_FPoint toScreen(Vec3 p) const {
    Vec2 s = camera ? camera->worldToScreen(p.xy(), size) : Vec2{ox + p.x * ppu, oy - p.y * ppu};
    return {area.x + s.x, area.y + s.y};
  }
};

FrameRenderer::FrameRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), texts_(renderer, fonts_), images_(renderer), batch_(renderer) {}

namespace {

// FNV-1a over the values that decide a frame's pixels.
class Signature {
 public:
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  void add(const std::string& s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  void add(Vec2 v) {
    add(v.x);
    add(v.y);
  }
  void add(Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(Color c) {
    add(c.r);
    add(c.g);
    add(c.b);
    add(c.a);
  }
  uint64_t value() const { return h_; }

 private:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  uint64_t h_ = 14695981039346656037ull;
};

// Every field the draw functions below read, so a change to any of them changes the signature.
void addRenderer(Signature& g, const DrawItem& item) {
  const Renderer* r = item.renderer;
  g.add(item.position);
  g.add(item.scale);
  g.add(item.alpha);
  g.add(r->color);
  if (auto* s = dynamic_cast<const Sprite*>(r)) {
    g.add(1);
    g.add(s->shape);
    g.add(s->image);
    g.add(s->texture.get());
    g.add(s->size);
    g.add(s->cornerRadius);
    g.add(s->points.size());
    for (const Vec2& p : s->points) g.add(p);
    g.add(s->outlineColor);
    g.add(s->outlineWidth);
  } else if (auto* t = dynamic_cast<const TextMesh*>(r)) {
    g.add(2);
    g.add(t->text);
    g.add(t->font);
    g.add(t->fontSize);
    g.add(t->characterSize);
    g.add(t->anchor);
    g.add(t->alignment);
    g.add(t->lineSpacing);
    g.add(t->richText);
    g.add(t->tabSize);
    g.add(t->bold);
  } else if (auto* u = dynamic_cast<const UIText*>(r)) {
    g.add(3);
    g.add(u->text);
    g.add(u->font);
    g.add(u->fontSize);
    g.add(u->size);
    g.add(u->alignment);
    g.add(u->wrap);
    g.add(u->lineSpacing);
  } else if (auto* i = dynamic_cast<const UIImage*>(r)) {
    g.add(4);
    g.add(i->image);
    g.add(i->texture.get());
    g.add(i->size);
  }
}

}  // namespace

void FrameRenderer::render(World& world, GameArea area, const Toast& toast) {
  prepare(world, area, toast);
  drawPrepared();
}

uint64_t FrameRenderer::prepare(World& world, GameArea area, const Toast& toast) {
  world_ = &world;
  area_ = area;
  toast_ = toast;
  collectDrawList(world, items_);
  Signature g;
  g.add(area.x);
  g.add(area.y);
  g.add(area.w);
  g.add(area.h);
  if (const Camera* cam = world.mainCamera()) {
    g.add(cam->gameObject().worldPosition());
    g.add(cam->orthographicSize);
    g.add(cam->rect.x);
    g.add(cam->rect.y);
    g.add(cam->rect.w);
    g.add(cam->rect.h);
    g.add(cam->background);
  }
  g.add(items_.size());
  for (const DrawItem& item : items_) addRenderer(g, item);
  g.add(toast.alpha > 0 ? toast.text : std::string());
  g.add(toast.alpha);
  return g.value();
}

void FrameRenderer::drawPrepared() {
  if (!world_) return;
  World& world = *world_;
  const GameArea area = area_;
  const Toast& toast = toast_;
  const int calls_before = batch_.drawCalls(), tris_before = batch_.triangles();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  View view;
  view.area = area;
  view.size = {static_cast<float>(area.w), static_cast<float>(area.h)};
  view.camera = world.mainCamera();
  SDL_Rect clip{area.x, area.y, area.w, area.h};
  Color background{0.98f, 0.95f, 0.92f, 1};
  if (view.camera) {
    const Viewport& r = view.camera->rect;
    clip = {area.x + static_cast<int>(std::lround(area.w * r.x)),
            area.y + static_cast<int>(std::lround(area.h * r.y)),
            static_cast<int>(std::lround(area.w * r.w)),
            static_cast<int>(std::lround(area.h * r.h))};
    const float ortho = view.camera->orthographicSize;
    view.ppu = ortho > 0 ? area.h * r.h / (2 * ortho) : 0;
    background = view.camera->background;
  } else {
    view.ppu = area.h / 10.0f;
    view.ox = area.w / 2.0f;
    view.oy = area.h / 2.0f;
  }
  SDL_SetRenderDrawColor(renderer_, channel(background.r), channel(background.g),
                         channel(background.b), 255);
  SDL_RenderFillRect(renderer_, &clip);
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  // An empty viewport shows nothing (SDL would take an empty clip as no clip at all).
  if (clip.w <= 0 || clip.h <= 0) items_.clear();
  for (const DrawItem& item : items_) {
    const Renderer* r = item.renderer;
    if (dynamic_cast<const Sprite*>(r))
      drawSprite(item, view);
    else if (dynamic_cast<const TextMesh*>(r))
      drawTextMesh(item, view);
    else if (dynamic_cast<const UIText*>(r))
      drawUIText(item, view);
    else if (dynamic_cast<const UIImage*>(r))
      drawUIImage(item, view);
  }
  batch_.flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (toast.alpha > 0 && !toast.text.empty()) drawToast(toast, area);
  batch_.flush();

  texts_.endFrame();
  images_.endFrame();
  fonts_.trim();
  stats_.items = static_cast<int>(items_.size());
  stats_.draw_calls = batch_.drawCalls() - calls_before;
  stats_.triangles = batch_.triangles() - tris_before;
  stats_.texts_rasterised = texts_.rasterised();
  world_ = nullptr;
}

const ImageTexture* FrameRenderer::picture(const std::shared_ptr<Texture>& texture,
                                           const std::string& image) {
  if (texture) return images_.of(texture);
  if (image.empty()) return nullptr;
  return images_.byName(image, world_->resources(), world_->log());
}

void FrameRenderer::drawSprite(const DrawItem& item, const View& view) {
  const auto& s = static_cast<const Sprite&>(*item.renderer);
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = s.size.x * item.scale.x * view.ppu / 2,
              hh = s.size.y * item.scale.y * view.ppu / 2;
  const SDL_Color colour = toSdl(s.color, item.alpha);
  const float min_scale = std::min(std::fabs(item.scale.x), std::fabs(item.scale.y));
  Path path;
  switch (s.shape) {
    case Sprite::Shape::Image: {
      const ImageTexture* tex = picture(s.texture, s.image);
      if (!tex) return;
      SDL_FPoint q[4];
      corners(q, c.x - std::fabs(hw), c.y - std::fabs(hh), 2 * std::fabs(hw), 2 * std::fabs(hh),
              c.x, c.y, item.scale);
      drawQuad(batch_, tex->texture, q, {0, 0, 1, 1}, colour);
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
      break;
  }
  fillOutlined(batch_, path, colour, toSdl(s.outlineColor, item.alpha),
               s.outlineWidth * min_scale * view.ppu);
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
  const TextImage* img = texts_.get(t.text, style);
  if (!img) return;
  // The raster is the nearest whole pixel size and is drawn at its own size, on whole pixels, so
  // glyphs stay sharp; only a squashed scale stretches it.
  const float stretch = sx / sy;
  const bool square = std::fabs(stretch - 1) < 0.01f;
  const float w = square ? static_cast<float>(img->width) : img->width * stretch;
  const float h = static_cast<float>(img->height);
  const SDL_FPoint c = view.toScreen(item.position);
  const int col = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
  float left = c.x - w * 0.5f * col, top = c.y - h * 0.5f * row;
  if (square) {
    left = std::round(left);
    top = std::round(top);
  }
  SDL_FPoint q[4];
  corners(q, left, top, w, h, c.x, c.y, item.scale);
  drawQuad(batch_, img->texture, q, {0, 0, 1, 1}, toSdl(t.color, item.alpha));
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
  const TextImage* img = texts_.get(t.text, style);
  if (!img) return;
  // Drawn at its own size on whole pixels, as text meshes are.
  const float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
  const SDL_FPoint c = view.toScreen(item.position);
  const float left = std::round(t.alignment == TextMesh::Alignment::Left    ? c.x - box_w / 2
                                : t.alignment == TextMesh::Alignment::Right ? c.x + box_w / 2 - w
                                                                            : c.x - w / 2);
  const float top = std::round(c.y - h / 2);
  SDL_FPoint q[4];
  corners(q, left, top, w, h, c.x, c.y, item.scale);
  drawQuad(batch_, img->texture, q, {0, 0, 1, 1}, toSdl(t.color, item.alpha));
}

void FrameRenderer::drawUIImage(const DrawItem& item, const View& view) {
  const auto& u = static_cast<const UIImage&>(*item.renderer);
  const SDL_FPoint c = view.toScreen(item.position);
  const float hw = std::fabs(u.size.x * item.scale.x) * view.ppu / 2;
  const float hh = std::fabs(u.size.y * item.scale.y) * view.ppu / 2;
  const SDL_Color colour = toSdl(u.color, item.alpha);
  if (const ImageTexture* tex = picture(u.texture, u.image)) {
    SDL_FPoint q[4];
    corners(q, c.x - hw, c.y - hh, 2 * hw, 2 * hh, c.x, c.y, item.scale);
    drawQuad(batch_, tex->texture, q, {0, 0, 1, 1}, colour);
  } else if (u.image.empty()) {
    fillPath(batch_, rectPath(c, hw, hh), colour);  // an image with no picture is a tinted box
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
  corners(q, left, top, static_cast<float>(img->width), static_cast<float>(img->height), cx, cy,
          {1, 1, 1});
  drawQuad(batch_, img->texture, q, {0, 0, 1, 1}, toSdl({1, 1, 1, 1}, toast.alpha));
}

}  // namespace sorvane
