// The frame signature: everything that decides a frame's pixels, hashed, so that a window can
// leave an unchanged frame on screen.
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/camera.h"
#include "engine/hash.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/frame_view.h"
#include "engine/renderables.h"
#include "engine/world.h"

namespace sorvane {

namespace {

using Signature = Hash;  // over the values that decide a frame's pixels

// Where an item lands, in whole pixels (texts in half pixels). A picture bobbing by a tenth of a
// pixel a frame then changes the frame only when it has moved by a pixel: a title's idle
// animations cost their step, not a frame drawn and presented every time.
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

// Every field the draw functions read, so a change to any of them changes the signature.
void addRenderer(Signature& g, const DrawItem& item, const FrameRenderer::View& view) {
  const Renderer* r = item.renderer;
  addPlace(g, item, view);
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
  g.add(toast.alpha > 0 ? toast.text : std::string());
  g.add(toast.alpha);
  g.add(items_.size());
  Color background;
  const View view = makeView(world, area, background);
  for (size_t i = 0; i < items_.size(); ++i) {
    g.add(i);  // a change of order changes what shows where two items meet
    addRenderer(g, items_[i], view);
  }
  return g.value();
}

}  // namespace sorvane
