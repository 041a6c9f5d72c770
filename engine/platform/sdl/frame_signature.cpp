// The frame signature: everything that decides a frame's pixels, hashed, so that a window can
// leave an unchanged frame on screen.
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/hash.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/frame_view.h"
#include "engine/world.h"

namespace sorvane {

namespace {

using Signature = Hash;  // over the values that decide a frame's pixels

// Where an item lands in whole pixels, as the software renderer draws it: shapes centred on a
// whole pixel, pictures copied to whole pixels, texts within half a pixel. A picture bobbing by a
// tenth of a pixel a frame then changes the frame only when it moves on screen.
void addPlace(Signature& g, const DrawItem& item, const FrameRenderer::View& view) {
  const SDL_FPoint c = view.toScreen(item.position);
  const auto* s = as<Sprite>(item.renderer);
  if (s && s->shape == Sprite::Shape::Image) {
    const float hw = std::fabs(s->size.x * item.scale.x * view.ppu / 2),
                hh = std::fabs(s->size.y * item.scale.y * view.ppu / 2);
    g.add(std::lround(c.x - hw));
    g.add(std::lround(c.y - hh));
  } else if (s) {
    g.add(std::lround(c.x));
    g.add(std::lround(c.y));
  } else {
    g.add(std::lround(c.x * 2));
    g.add(std::lround(c.y * 2));
  }
  g.add(item.position.z);  // the order of drawing
}

// Every field the draw functions below read, so a change to any of them changes the signature.
// With a view (the software renderer), the place is counted in whole pixels, as drawn.
void addRenderer(Signature& g, const DrawItem& item, const FrameRenderer::View* view) {
  const Renderer* r = item.renderer;
  if (view)
    addPlace(g, item, *view);
  else
    g.add(item.position);
  g.add(item.scale);
  g.add(item.alpha);
  g.add(r->color);
  if (auto* s = as<Sprite>(r)) {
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
  } else if (auto* t = as<TextMesh>(r)) {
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
  } else if (auto* u = as<UIText>(r)) {
    g.add(3);
    g.add(u->text);
    g.add(u->font);
    g.add(u->fontSize);
    g.add(u->size);
    g.add(u->alignment);
    g.add(u->wrap);
    g.add(u->lineSpacing);
  } else if (auto* i = as<UIImage>(r)) {
    g.add(4);
    g.add(i->image);
    g.add(i->texture.get());
    g.add(i->size);
  }
}

}  // namespace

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
  Signature under = g;  // the view, without the toast drawn over everything
  g.add(toast.alpha > 0 ? toast.text : std::string());
  g.add(toast.alpha);
  scene_ = g.value();
  g.add(items_.size());
  looks_.clear();
  const bool boxes_wanted = software_ && keeps_pixels_;
  Color background;
  const View view = software_ ? makeView(world, area, background) : View{};
  under_ = software_ ? underCount(view) : 0;
  under.add(under_);
  for (size_t i = 0; i < items_.size(); ++i) {
    Signature one;
    one.add(i);  // a change of order changes what shows where two items meet
    addRenderer(one, items_[i], software_ ? &view : nullptr);
    g.add(one.value());
    if (i < under_) under.add(one.value());
    if (!boxes_wanted) continue;
    // An item that looks as it did in the last frame drawn, at the same place in the list, lies
    // in the same box: the signature counts everything the box is made of.
    if (shown_valid_ && scene_ == shown_scene_ && i < shown_.size() &&
        shown_[i].renderer == items_[i].renderer && shown_[i].hash == one.value()) {
      looks_.push_back(shown_[i]);
      continue;
    }
    SDL_FRect box, solid;
    boxes(items_[i], view, box, solid);
    // A little wider than the box for soft edges; unknown extents (polygons) count as the view.
    const SDL_Rect whole = box.w < 0 ? view.clip
                                     : SDL_Rect{static_cast<int>(std::floor(box.x)) - 2,
                                                static_cast<int>(std::floor(box.y)) - 2,
                                                static_cast<int>(std::ceil(box.w)) + 5,
                                                static_cast<int>(std::ceil(box.h)) + 5};
    looks_.push_back({items_[i].renderer, one.value(), whole});
  }
  under_hash_ = under_ ? under.value() | 1 : 0;  // never 0, which stands for none
  return g.value();
}

// The boxes on screen where the prepared frame differs from the last one drawn: of every item
// that changed, was added or went away, where it is and where it was. False when so much changed
// that drawing the whole frame is as cheap.
bool FrameRenderer::changedBoxes(const SDL_Rect& clip, std::vector<SDL_Rect>& out) const {
  std::unordered_map<const Renderer*, const Look*> before;
  before.reserve(shown_.size());
  for (const Look& l : shown_) before.emplace(l.renderer, &l);
  std::vector<SDL_Rect> boxes;
  auto add = [&](const SDL_Rect& r) {
    SDL_Rect cut;
    if (SDL_IntersectRect(&r, &clip, &cut)) boxes.push_back(cut);
  };
  for (const Look& l : looks_) {
    auto it = before.find(l.renderer);
    if (it == before.end()) {
      add(l.box);
      continue;
    }
    if (it->second->hash != l.hash) {
      add(l.box);
      add(it->second->box);
    }
    before.erase(it);
  }
  for (const auto& [renderer, gone] : before) add(gone->box);
  // Overlapping boxes become one; past a handful, all become one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
        if (SDL_HasIntersection(&boxes[i], &boxes[j]) || boxes.size() > 6) {
          SDL_UnionRect(&boxes[i], &boxes[j], &boxes[i]);
          boxes.erase(boxes.begin() + static_cast<long>(j));
          merged = true;
        }
  }
  long area = 0;
  for (const SDL_Rect& b : boxes) area += static_cast<long>(b.w) * b.h;
  if (area * 10 > static_cast<long>(clip.w) * clip.h * 6) return false;
  out = std::move(boxes);
  return true;
}

}  // namespace sorvane
