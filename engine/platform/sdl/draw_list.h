// The frame's draw list: every active renderer in the tree with its world placement and its alpha
// multiplied by the canvas groups above it, back to front. Holds no SDL, so tests can check it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace sorvane {

class Renderer;
class World;

struct DrawItem {
  const Renderer* renderer = nullptr;
  Vec3 position;  // world
  Vec3 scale;     // world
  float alpha =
      1;  // canvas groups above it, multiplied (the renderer's own colour alpha is not in it)
  uint32_t sequence = 0;  // hierarchy order
  int order = 0;          // the renderer's sorting order, beside the rest for the sort
};

// Back to front: sorting order ascending, then further from the camera (larger z) first, then
// hierarchy order. The z step lets a text's outline copies, which sit a little behind it, draw
// under the text although they are its children.
std::vector<DrawItem> collectDrawList(const World& world);
void collectDrawList(const World& world, std::vector<DrawItem>& out);  // into out, cleared first

}  // namespace sorvane
