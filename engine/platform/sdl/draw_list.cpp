#include "engine/platform/sdl/draw_list.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"

namespace sorvane {

namespace {

void collect(const GameObject& o, Vec3 parent_pos, Vec3 parent_scale, float alpha, bool root,
             std::vector<DrawItem>& out) {
  if (!o.activeSelf() || o.destroyed()) return;
  // The same arithmetic as GameObject::worldPosition, carried down instead of walked up.
  const Vec3 pos = root ? o.localPosition() : parent_pos + o.localPosition() * parent_scale;
  const Vec3 scale = root ? o.localScale() : parent_scale * o.localScale();
  for (const auto& c : o.components())
    if (auto* g = c->asCanvasGroup(); g && g->enabled) alpha *= g->alpha;
  for (const auto& c : o.components()) {
    auto* r = c->asRenderer();
    if (!r || !r->enabled || !r->visible) continue;
    DrawItem item;
    item.renderer = r;
    item.position = pos;
    if (auto* t = as<TextMesh>(r)) item.position.z += t->offsetZ;
    item.scale = scale;
    item.alpha = alpha;
    item.sequence = out.size();
    out.push_back(item);
  }
  for (const auto& child : o.children()) collect(*child, pos, scale, alpha, false, out);
}

}  // namespace

std::vector<DrawItem> collectDrawList(const World& world) {
  std::vector<DrawItem> out;
  collectDrawList(world, out);
  return out;
}

void collectDrawList(const World& world, std::vector<DrawItem>& out) {
  out.clear();
  for (GameObject* root : world.roots()) collect(*root, {}, {1, 1, 1}, 1.0f, true, out);
  std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.position.z > b.position.z;
  });
}

}  // namespace sorvane
