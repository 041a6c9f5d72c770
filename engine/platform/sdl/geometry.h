// Triangles for SDL_RenderGeometry, batched while the texture stays the same, and the shapes
// sprites are made of (rectangles, rounded rectangles, ellipses, polygons, textured quads), each
// with a one-pixel soft edge so shapes look smooth on every renderer.
#pragma once

#include <SDL.h>

#include <vector>

namespace sorvane {

using Path = std::vector<SDL_FPoint>;  // a closed outline in screen pixels

class GeometryBatch {
 public:
  explicit GeometryBatch(SDL_Renderer* renderer);
  // Starts triangles with this texture (null: untextured); a different texture flushes first.
  void use(SDL_Texture* texture);
  int vertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0});  // index for triangle()
  void triangle(int a, int b, int c);
  void flush();  // draws what is batched
  int drawCalls() const { return draw_calls_; }
  int triangles() const { return triangles_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int draw_calls_ = 0, triangles_ = 0;
  // SDL's software rasteriser truncates vertex positions to whole pixels; half a pixel more
  // makes that rounding, so its edges land where a GPU's centre sampling puts them.
  float nudge_ = 0;
};

Path rectPath(SDL_FPoint centre, float half_w, float half_h);
Path roundedRectPath(SDL_FPoint centre, float half_w, float half_h, float radius);
Path ellipsePath(SDL_FPoint centre, float radius_x, float radius_y);
// Moves every point along its outward normal by d pixels (negative: inward).
Path offsetPath(const Path& path, float d);

// Texture coordinates of a whole picture, mirrored on the axes asked.
inline SDL_FRect mirroredUv(bool x, bool y) {
  return {x ? 1.0f : 0.0f, y ? 1.0f : 0.0f, x ? -1.0f : 1.0f, y ? -1.0f : 1.0f};
}

// Fills the outline (any simple polygon; convex ones take a faster path) with a soft edge.
void fillPath(GeometryBatch& batch, const Path& path, SDL_Color colour);
// Fills the outline's inside width pixels wide in outline colour and the rest in fill colour.
void fillOutlined(GeometryBatch& batch, const Path& path, SDL_Color fill, SDL_Color outline,
                  float width);
// A textured quad: corners top-left, top-right, bottom-right, bottom-left.
void drawQuad(GeometryBatch& batch, SDL_Texture* texture, const SDL_FPoint corners[4], SDL_FRect uv,
              SDL_Color colour);

}  // namespace sorvane
