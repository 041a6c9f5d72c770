/*
 * Describes a frame as data instead of drawing it: where each visible text, picture and shape
 * lands on the output, in pixels with y downwards. layoutReport walks the draw list in order,
 * places each item through one Mapping, and drops what is nearly transparent, without ink or
 * outside the clip. Texts are fitted and rasterised to measure their real ink, then linked to the
 * element they sit on. That link relies on elements, boxes, is_text and objects sharing one index,
 * which is also the reported order. saveLayoutReport writes the result as JSON.
 */
#include "engine/platform/sdl/layout_report.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/font_library.h"
#include "engine/platform/sdl/frame_view.h"
#include "engine/platform/sdl/game_area.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/platform/sdl/text_fit.h"
#include "engine/renderables.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// Left, top, right and bottom in output pixels. contains counts the edges as inside, while
// overlaps below does not count boxes that merely touch.
struct Box {
  float l = 0, t = 0, r = 0, b = 0;
  bool contains(float x, float y) const { return x >= l && x <= r && y >= t && y <= b; }
  float area() const { return (r - l) * (b - t); }
};

// Tenths of a pixel are kept, so 12.34 is reported as 12.3.
Value toValue(const Box& b) {
  Value v = Value::array();
  for (float f : {b.l, b.t, b.r, b.b}) v.push(std::round(static_cast<double>(f) * 10) / 10);
  return v;
}

// How the world maps to the output, as the renderer's view does.
struct Mapping {
  GameArea area;
  const Camera* camera = nullptr;
  Camera::ScreenMapping screen;
  float ppu = 0, ox = 0, oy = 0;
  // World y points up and output y down, hence the minus. ox, oy and ppu place a point only when
  // there is no camera, but ppu also sizes the items in both cases.
  SDL_FPoint at(Vec3 p) const {
    const Vec2 s = camera ? screen.apply(p.xy()) : Vec2{ox + p.x * ppu, oy - p.y * ppu};
    return {area.x + s.x, area.y + s.y};
  }
};

// clip receives the part of the output that counts as visible: the camera's share of the game
// area, or the whole area without a camera.
Mapping mappingOf(World& world, int width, int height, Box& clip) {
  Mapping m;
  m.area = fitGameArea(width, height);
  m.camera = world.mainCamera();
  clip = {static_cast<float>(m.area.x), static_cast<float>(m.area.y),
          static_cast<float>(m.area.x + m.area.w), static_cast<float>(m.area.y + m.area.h)};
  if (m.camera) {
    const Viewport& r = m.camera->rect;
    clip = {m.area.x + m.area.w * r.x, m.area.y + m.area.h * r.y, m.area.x + m.area.w * (r.x + r.w),
            m.area.y + m.area.h * (r.y + r.h)};
    const float ortho = m.camera->orthographicSize;
    // orthographicSize is half the visible height in world units: size 5 on a view 1000 pixels
    // high gives 100 pixels a unit. A size of 0 gives 0 here instead of a division by zero, and
    // texts then fall below the smallest size in layText.
    m.ppu = ortho > 0 ? m.area.h * r.h / (2 * ortho) : 0;
    m.screen =
        m.camera->screenMapping({static_cast<float>(m.area.w), static_cast<float>(m.area.h)});
  } else {
    // Without a camera the area is 10 units high with the origin in its middle, so 720 pixels make
    // 72 a unit.
    m.ppu = m.area.h / 10.0f;
    m.ox = m.area.w / 2.0f;
    m.oy = m.area.h / 2.0f;
  }
  return m;
}

// The box of the surface's pixels that have any ink, offset by (x, y); none for an empty one.
std::optional<Box> inkOf(SDL_Surface* s, float x, float y, float kx) {
  // The bounds start inside out, so the first inked pixel sets all four, and r stays -1 when there
  // is none.
  int l = s->w, t = s->h, r = -1, b = -1;
  for (int row = 0; row < s->h; ++row) {
    // Rows are stepped by pitch, since a surface may pad them. The test below takes alpha from the
    // top byte, so the surface must have 32-bit pixels laid out that way.
    const auto* p =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + row * s->pitch);
    for (int col = 0; col < s->w; ++col)
      if ((p[col] >> 24) > 24) {  // faint antialiasing at a glyph's rim is not ink
        l = std::min(l, col);
        r = std::max(r, col);
        t = std::min(t, row);
        b = std::max(b, row);
      }
  }
  if (r < 0) return std::nullopt;
  // The + 1 takes in the last pixel's far edge: ink in columns 2 to 5 with x = 100 and kx = 1
  // spans 102 to 106. Only the width is stretched by kx.
  return Box{x + l * kx, y + t, x + (r + 1) * kx, y + b + 1};
}

// designed_px is the size before fitting and px the one after it. own is the room the item was
// given, absent for a TextMesh without a box.
struct Text {
  std::string text;
  int px = 0, designed_px = 0;
  bool cut = false;
  Box drawn, ink;
  std::optional<Box> own;
  bool has_ink = false;
};

// A text item laid out as FrameRenderer lays it out (fitted, rasterised at its own size, placed on
// whole pixels by its anchor or alignment).
std::optional<Text> layText(const DrawItem& item, const Mapping& m, FontLibrary& fonts,
                            TextFitter& fits) {
  Text out;
  // Signs are dropped, so a mirrored item is measured like an upright one.
  const float sy = std::fabs(item.scale.y), sx = std::fabs(item.scale.x);
  const SDL_FPoint c = m.at(item.position);
  TextStyle style;
  float box_w = 0, box_h = 0;  // at the item's scale
  float unit = 0;              // pixels per size unit at scale 1
  int size = 0, min_size = 0;
  if (const auto* t = as<TextMesh>(item.renderer)) {
    // With characterSize 1 and 72 pixels a world unit this is 7.2, so fontSize 10 comes out at 72
    // pixels, or 36 at scale 0.5.
    unit = t->characterSize / 10 * m.ppu;
    size = t->fontSize;
    min_size = t->minFontSize;
    style.face = {t->font, t->bold, false};
    style.align = frame::toAlign(t->alignment);
    style.line_spacing = t->lineSpacing;
    style.rich_text = t->richText;
    style.tab_size = t->tabSize;
    out.text = t->text;
    // Both sides must be positive. Otherwise box_w stays 0, and the text is neither wrapped nor
    // fitted.
    if (t->box.x > 0 && t->box.y > 0) {
      box_w = t->box.x * sx * m.ppu;
      box_h = t->box.y * sy * m.ppu;
      style.wrap_width = std::max(1, static_cast<int>(box_w));
    }
  } else if (const auto* u = as<UIText>(item.renderer)) {
    unit = frame::kUiUnitsPerPixel * m.ppu;
    size = u->fontSize;
    min_size = u->minFontSize;
    style.face = {u->font, false, false};
    style.align = frame::toAlign(u->alignment);
    style.line_spacing = u->lineSpacing;
    out.text = u->text;
    box_w = u->size.x * sx * m.ppu;
    box_h = u->size.y * sy * m.ppu;
    // 0 stands for no wrapping, so a box under one pixel wide is raised to 1 to go on wrapping.
    style.wrap_width = u->wrap ? std::max(1, static_cast<int>(box_w)) : 0;
  }
  style.px = static_cast<int>(std::lround(size * unit * sy));
  // Also guards the divisions further down: a zero sy makes px 0 and is stopped here along with a
  // zero sx.
  if (style.px < 2 || sx <= 0 || out.text.empty()) return std::nullopt;
  out.designed_px = style.px;
  if (box_w > 0) {
    // The fit works at scale 1 and gets the scale separately, so the box is divided back: 200
    // pixels wide at scale 0.5 is passed as 400.
    TextStyle unscaled = style;
    unscaled.px = static_cast<int>(std::lround(size * unit));
    const ScaledFit f = fitAtScale(fits, out.text, unscaled, box_w / sx, box_h / sy,
                                   minTextPx(unscaled.px, min_size, unit), sy, nullptr, nullptr);
    style.px = f.px;
    out.cut = f.cut;
    out.text = *f.text;
  }
  out.px = style.px;
  SDL_Surface* s = rasteriseText(fonts, out.text, style);
  if (!s) return std::nullopt;
  const float w0 = static_cast<float>(s->w), h = static_cast<float>(s->h);
  float left, top, kx = 1;
  if (const auto* t = as<TextMesh>(item.renderer)) {
    // Glyphs are rasterised at the vertical scale, and the width is then stretched by what is
    // left. Within 1% of even the stretch is ignored and the text snaps to whole pixels; a
    // stretched text keeps its fractions.
    const float stretch = sx / sy;
    const bool square = std::fabs(stretch - 1) < 0.01f;
    kx = square ? 1 : stretch;
    // The anchor counts through a 3 x 3 grid row by row. Value 5 is column 2, row 1: the text ends
    // at c.x and is centred on c.y.
    const int col = static_cast<int>(t->anchor) % 3, row = static_cast<int>(t->anchor) / 3;
    left = c.x - w0 * kx * 0.5f * col;
    top = c.y - h * 0.5f * row;
    if (square) {
      left = std::round(left);
      top = std::round(top);
    }
    // The box hangs from the same anchor as the text, so in column 2 it runs from c.x - box_w to
    // c.x.
    if (box_w > 0)
      out.own = Box{c.x - box_w * 0.5f * col, c.y - box_h * 0.5f * row,
                    c.x + box_w * (1 - 0.5f * col), c.y + box_h * (1 - 0.5f * row)};
  } else {
    const auto* u = as<UIText>(item.renderer);
    // A UIText has its box centred on its position. Alignment moves the text sideways within that
    // box, and the height is centred in each case.
    left = std::round(u->alignment == TextMesh::Alignment::Left    ? c.x - box_w / 2
                      : u->alignment == TextMesh::Alignment::Right ? c.x + box_w / 2 - w0
                                                                   : c.x - w0 / 2);
    top = std::round(c.y - h / 2);
    out.own = Box{c.x - box_w / 2, c.y - box_h / 2, c.x + box_w / 2, c.y + box_h / 2};
  }
  out.drawn = {left, top, left + w0 * kx, top + h};
  if (auto ink = inkOf(s, left, top, kx)) {
    out.ink = *ink;
    out.has_ink = true;
  }
  SDL_FreeSurface(s);
  return out;
}

// The drawn box of a picture or shape, and whether it covers all of it.
Box shapeBox(const DrawItem& item, const Mapping& m, bool& fills) {
  const SDL_FPoint c = m.at(item.position);
  fills = false;
  if (const auto* s = as<Sprite>(item.renderer)) {
    if (s->shape == Sprite::Shape::Polygon && !s->points.empty()) {
      // Starts inside out so that the first point sets all sides. The scale keeps its sign here,
      // as mirroring moves the points, and min and max put the sides back in order.
      Box b{1e9f, 1e9f, -1e9f, -1e9f};
      for (const Vec2& p : s->points) {
        const float x = c.x + p.x * item.scale.x * m.ppu, y = c.y - p.y * item.scale.y * m.ppu;
        b = {std::min(b.l, x), std::min(b.t, y), std::max(b.r, x), std::max(b.b, y)};
      }
      return b;
    }
    const float hw = std::fabs(s->size.x * item.scale.x) * m.ppu / 2,
                hh = std::fabs(s->size.y * item.scale.y) * m.ppu / 2;
    fills = s->shape == Sprite::Shape::Rect;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
  }
  const auto* u = as<UIImage>(item.renderer);
  const float hw = std::fabs(u->size.x * item.scale.x) * m.ppu / 2,
              hh = std::fabs(u->size.y * item.scale.y) * m.ppu / 2;
  // With neither an image nor a texture it counts as a plain filled rectangle.
  fills = u->image.empty() && !u->texture;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// The stronger of fill and outline counts, so a clear sprite with a visible outline is still
// reported: fill 0, outline 0.8 and item alpha 0.5 give 0.4.
float alphaOf(const DrawItem& item) {
  float a = item.renderer->color.a;
  if (const auto* s = as<Sprite>(item.renderer); s && s->outlineWidth > 0)
    a = std::max(a, s->outlineColor.a);
  return a * item.alpha;
}

// How many ancestors, the root first, two objects share (0: they are of different roots).
int sharedDepth(const GameObject& a, const GameObject& b) {
  std::vector<const GameObject*> pa, pb;
  for (const GameObject* o = &a; o; o = o->parent()) pa.push_back(o);
  for (const GameObject* o = &b; o; o = o->parent()) pb.push_back(o);
  int n = 0;
  for (auto ia = pa.rbegin(), ib = pb.rbegin(); ia != pa.rend() && ib != pb.rend() && *ia == *ib;
       ++ia, ++ib)
    ++n;
  return n;
}

bool overlaps(const Box& a, const Box& b) {
  return a.r > b.l && a.l < b.r && a.b > b.t && a.t < b.b;
}

}  // namespace

Value layoutReport(World& world, int width, int height) {
  Box clip;
  const Mapping m = mappingOf(world, width, height, clip);
  FontLibrary fonts;
  TextFitter fits(fonts);
  Value elements = Value::array();
  std::map<const GameObject*, size_t> drawn_objects;  // object -> its first element
  std::vector<Box> boxes;
  std::vector<bool> is_text;
  std::vector<const GameObject*> objects;
  for (const DrawItem& item : collectDrawList(world)) {
    const float alpha = alphaOf(item);
    // Each skip in this loop comes before the element is stored, so a dropped item takes no order
    // number.
    if (alpha <= 0.01f) continue;
    const GameObject& object = item.renderer->gameObject();
    Value e = Value::object();
    e.set("path", object.path());
    e.set("sorting", item.renderer->sortingOrder);
    e.set("alpha", std::round(static_cast<double>(alpha) * 100) / 100);
    Box box;
    const bool text = as<TextMesh>(item.renderer) || as<UIText>(item.renderer);
    if (text) {
      std::optional<Text> t = layText(item, m, fonts, fits);
      if (!t || !t->has_ink) continue;
      box = t->ink;
      e.set("kind", "text");
      e.set("text", t->text);
      e.set("px", t->px);
      e.set("designed_px", t->designed_px);
      e.set("cut", t->cut);
      e.set("ink", toValue(t->ink));
      // A text with no box of its own gets an empty Value here.
      e.set("own", t->own ? toValue(*t->own) : Value());
      e.set("opaque", false);
    } else {
      bool fills = false;
      box = shapeBox(item, m, fills);
      const auto* s = as<Sprite>(item.renderer);
      const bool picture =
          (s && s->shape == Sprite::Shape::Image) || (as<UIImage>(item.renderer) && !fills);
      e.set("kind", picture ? "picture" : "shape");
      if (picture) e.set("image", s ? s->image : as<UIImage>(item.renderer)->image);
      e.set("opaque", fills && alpha >= 0.99f);
    }
    if (!overlaps(box, clip)) continue;
    e.set("box", toValue(box));
    // The element a text sits on: its nearest drawn ancestor, else the smallest picture or shape
    // drawn before it that holds its middle.
    if (text) {
      // drawn_objects holds just what was stored earlier in the loop, so an ancestor drawn after
      // the text is not found.
      std::optional<size_t> parent;
      for (const GameObject* p = object.parent(); p && !parent; p = p->parent())
        if (auto it = drawn_objects.find(p); it != drawn_objects.end()) parent = it->second;
      if (!parent) {
        // The nearest in the tree wins (a popup's text sits on its popup, not on the screen
        // under it), then the smallest.
        const float mx = (box.l + box.r) / 2, my = (box.t + box.b) / 2;
        int best_depth = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
          // A picture on the text's own object can be found here, though the ancestor search began
          // above it: it shares the full chain and so has the greatest depth.
          if (is_text[i] || !boxes[i].contains(mx, my)) continue;
          const int depth = sharedDepth(object, *objects[i]);
          if (depth == 0) continue;  // another screen or popup
          // A popup panel at depth 2 beats a smaller icon at depth 1. Between equal depths and
          // areas the one drawn first stays.
          if (!parent || depth > best_depth ||
              (depth == best_depth && boxes[i].area() < boxes[*parent].area())) {
            parent = i;
            best_depth = depth;
          }
        }
      }
      if (parent) {
        // An index into boxes also works on elements, because the two grow together below.
        e.set("parent", elements[*parent]["path"]);
        e.set("parent_order", static_cast<int>(*parent));
        e.set("parent_kind", elements[*parent]["kind"]);
        e.set("parent_box", toValue(boxes[*parent]));
      }
    }
    e.set("order", static_cast<int>(boxes.size()));
    // emplace keeps the first entry, so an object drawn more than once is known by its earliest
    // element.
    drawn_objects.emplace(&object, boxes.size());
    boxes.push_back(box);
    is_text.push_back(text);
    objects.push_back(&object);
    elements.push(std::move(e));
  }
  Value report = Value::object();
  report.set("screen", Value(Value::Array{Value(width), Value(height)}));
  // The visible part from mappingOf, which can be smaller than the fitted game area.
  report.set("area", toValue(clip));
  report.set("elements", std::move(elements));
  return report;
}

// Returns an empty string on success, else the reason.
std::string saveLayoutReport(World& world, const std::string& dir, const std::string& name) {
  std::string why;
  std::string path = screenshotPath(dir, name, &why);
  if (path.empty()) return why;
  // Swaps a four-character ending for the new one, as in menu.png to menu.json, so the report
  // shares the screenshot's place and name.
  path.replace(path.size() - 4, 4, ".json");
  const Vec2 size = world.screenSize();
  const Value report = layoutReport(world, static_cast<int>(std::lround(size.x)),
                                    static_cast<int>(std::lround(size.y)));
  // An error here is not reported by itself: if the directory is missing, the file fails to open
  // and the check on out returns the message.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << report.dump() << "\n";
  if (!out) return "cannot write " + path;
  return "";
}

}  // namespace sorvane
