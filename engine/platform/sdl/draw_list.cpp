#include "engine/platform/sdl/draw_list.h"

#include <algorithm>
#include <cmath>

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
    DrawItem& item = out.emplace_back();
    item.renderer = r;
    item.position = pos;
    if (auto* t = as<TextMesh>(r)) item.position.z += t->offsetZ;
    item.scale = scale;
    item.alpha = alpha;
    item.sequence = static_cast<uint32_t>(out.size() - 1);
    item.order = r->sortingOrder;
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
  // A total order, hierarchy order last, so an unstable sort gives the stable order without the
  // buffer a stable sort allocates every frame. A depth that is not a number sorts as 0.
  auto depth = [](float z) { return std::isnan(z) ? 0.0f : z; };
  std::sort(out.begin(), out.end(), [&](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    const float za = depth(a.position.z), zb = depth(b.position.z);
    if (za != zb) return za > zb;
    return a.sequence < b.sequence;
  });
}

}  // namespace sorvane
