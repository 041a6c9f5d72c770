// Triangles for SDL_RenderGeometry, batched while the texture stays the same, and the shapes
// sprites are made of (rectangles, rounded rectangles, ellipses, polygons, textured quads), each
// with a one-pixel soft edge so shapes look smooth on every renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sorvane {

using Path = std::vector<SDL_FPoint>;  // a closed outline in screen pixels

// Geometry is collected in pieces (what one use() call starts: a picture, a text, a shape) and
// drawn at flush() in as few calls as keep the frame's pixels: a piece joins the latest run of
// its texture unless something drawn after that run overlaps it, so pieces that touch keep their
// order and pieces that do not are regrouped by texture. A shape (no texture) is drawn from the
// white texel of the run it joins, when that texture carries one. A piece wholly inside an opaque
// rectangle drawn later is not drawn at all.
class GeometryBatch {
 public:
  // Where a texture carries an opaque white texel (texture coordinates); false when it has none.
  using WhiteLookup = bool (*)(void* owner, SDL_Texture* texture, SDL_FPoint* uv);

  explicit GeometryBatch(SDL_Renderer* renderer);
  void setWhiteLookup(WhiteLookup lookup, void* owner) {
    white_lookup_ = lookup;
    white_owner_ = owner;
  }
  // Starts a piece with this texture (null: untextured).
  void use(SDL_Texture* texture);
  int vertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0});  // index for triangle()
  void triangle(int a, int b, int c);
  void flush();  // draws what is collected
  // flush() in parts, for a frame kept between frames: finish() ends the collecting,
  // changedSince() compares what it drew last time it was asked with what is collected now,
  // drawWithin() draws what is collected over a rectangle (clipped to it by the caller) or
  // over all, and clear() lets it go.
  void finish();
  // The rectangles whose pixels differ from the frame drawn last time (the old and new places of
  // what moved, faded or changed, a pixel more), within clip; false when everything must be
  // drawn again (what was drawn changed its order).
  bool changedSince(const SDL_Rect& clip, std::vector<SDL_Rect>& out);
  void forgetLast() { last_.clear(); }
  void drawWithin(const SDL_Rect* rect);
  void clear();
  int drawCalls() const { return draw_calls_; }
  int triangles() const { return triangles_; }

 private:
  struct Box {
    float l, t, r, b;
  };
  struct Piece {
    SDL_Texture* texture;
    int first_vertex, first_index;  // into vertices_ and indices_
    Box box;
    Box cover{0, 0, 0, 0};  // pixels it paints opaquely (an opaque rectangle's inside), if any
    bool hidden = false;    // inside a later piece's cover: not drawn
  };
  struct Key {  // a piece as drawn: what it draws, and where
    uint64_t hash;
    Box box;
  };
  struct Run {
    SDL_Texture* texture;  // null: shapes only, so far
    bool white;            // texture carries a white texel, at white_uv
    SDL_FPoint white_uv;
    std::vector<int> pieces;
    Box box;
    int vertices;
  };
  void endPiece();
  void hideCovered();
  void place(int piece);
  bool overlaps(const Run& run, const Box& box) const;
  void draw(const Run& run);

  SDL_Renderer* renderer_;
  WhiteLookup white_lookup_ = nullptr;
  void* white_owner_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Piece> pieces_;
  std::vector<Run> runs_;
  std::vector<Key> last_;  // of the frame changedSince() was last asked about
  std::vector<SDL_Vertex> out_vertices_;
  std::vector<int> out_indices_;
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

// The texture coordinates of a w x h rectangle of texels at (x, y) in a page_w x page_h texture.
// SDL's software renderer (headless screenshots) draws a quad as a copy of a rectangle of whole
// texels, truncating each corner's texture coordinate and their difference: a thousandth of a
// texel in at each corner and on the size keeps all of them the texels meant despite rounding,
// mirrored or not, and moves a filtered sample by too little to change a pixel.
inline SDL_FRect texelRect(int x, int y, int w, int h, int page_w, int page_h) {
  constexpr float kIn = 1e-3f;
  const float pw = static_cast<float>(page_w), ph = static_cast<float>(page_h);
  return {(x + kIn) / pw, (y + kIn) / ph, (w + kIn) / pw, (h + kIn) / ph};
}

// uv (0 to 1 over a rectangle of a texture, mirrored by a negative size) as coordinates in the
// texture, where the rectangle lies at r.
inline SDL_FRect within(SDL_FRect r, SDL_FRect uv) {
  return {r.x + uv.x * r.w, r.y + uv.y * r.h, uv.w * r.w, uv.h * r.h};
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
