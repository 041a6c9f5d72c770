// GeometryBatch: the frame's pieces grouped into as few draws as keep its pixels, and the boxes
// that changed since the frame before.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/platform/sdl/geometry.h"

namespace sorvane {

GeometryBatch::GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    nudge_ = 0.5f;
}

void GeometryBatch::use(SDL_Texture* texture) {
  endPiece();
  pieces_.push_back(
      {texture, static_cast<int>(vertices_.size()), static_cast<int>(indices_.size()), {}});
}

int GeometryBatch::vertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv) {
  if (pieces_.empty()) use(nullptr);
  vertices_.push_back({{p.x + nudge_, p.y + nudge_}, c, uv});
  return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::triangle(int a, int b, int c) {
  indices_.insert(indices_.end(), {a, b, c});
}

void GeometryBatch::endPiece() {
  if (pieces_.empty()) return;
  const int last = static_cast<int>(pieces_.size()) - 1;
  Piece& p = pieces_.back();
  if (p.box.r > p.box.l) return;  // placed already
  if (p.first_index == static_cast<int>(indices_.size())) {
    vertices_.resize(static_cast<size_t>(p.first_vertex));
    pieces_.pop_back();
    return;
  }
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Box box{kInf, kInf, -kInf, -kInf};
  bool finite = true;
  for (size_t i = static_cast<size_t>(p.first_vertex); i < vertices_.size(); ++i) {
    const SDL_FPoint v = vertices_[i].position;
    finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
    box = {std::min(box.l, v.x), std::min(box.t, v.y), std::max(box.r, v.x), std::max(box.b, v.y)};
  }
  // A pixel of margin each way: whatever the rasteriser rounds, the piece's pixels are inside.
  // A position that is not a number overlaps everything, so it never moves.
  p.box = finite ? Box{box.l - 1, box.t - 1, box.r + 1, box.b + 1} : Box{-kInf, -kInf, kInf, kInf};
  // An opaque plain rectangle (a shape's solid inside) covers every pixel whose centre it holds;
  // a pixel in from its edges is sure to be one of them.
  const size_t n = vertices_.size() - static_cast<size_t>(p.first_vertex);
  if (finite && !p.texture && n == 4 && indices_.size() - p.first_index == 6) {
    const SDL_Vertex* v = &vertices_[static_cast<size_t>(p.first_vertex)];
    bool plain = true;
    for (size_t i = 0; i < 4; ++i) {
      plain = plain && v[i].color.a == 255 &&
              (v[i].position.x == box.l || v[i].position.x == box.r) &&
              (v[i].position.y == box.t || v[i].position.y == box.b);
    }
    // Two corners on each side of each axis: the four corners of the box, no sliver.
    plain = plain && v[0].position.x != v[2].position.x && v[0].position.y != v[2].position.y;
    if (plain) p.cover = {box.l + 1, box.t + 1, box.r - 1, box.b - 1};
  }
  place(last);
}

void GeometryBatch::hideCovered() {
  std::vector<size_t> covers;
  for (size_t i = pieces_.size(); i-- > 0;) {
    Piece& p = pieces_[i];
    for (size_t j : covers) {
      const Box& c = pieces_[j].cover;
      if (p.box.l >= c.l && p.box.t >= c.t && p.box.r <= c.r && p.box.b <= c.b) {
        p.hidden = true;
        break;
      }
    }
    if (p.cover.r > p.cover.l && p.cover.b > p.cover.t) covers.push_back(i);
  }
}

namespace {

bool intersects(float al, float at, float ar, float ab, float bl, float bt, float br, float bb) {
  return al < br && bl < ar && at < bb && bt < ab;
}

}  // namespace

bool GeometryBatch::overlaps(const Run& run, const Box& b) const {
  if (!intersects(run.box.l, run.box.t, run.box.r, run.box.b, b.l, b.t, b.r, b.b)) return false;
  for (int i : run.pieces) {
    const Box& a = pieces_[static_cast<size_t>(i)].box;
    if (intersects(a.l, a.t, a.r, a.b, b.l, b.t, b.r, b.b)) return true;
  }
  return false;
}

void GeometryBatch::place(int index) {
  const Piece& p = pieces_[static_cast<size_t>(index)];
  const size_t next_first =
      static_cast<size_t>(index) + 1 < pieces_.size()
          ? static_cast<size_t>(pieces_[static_cast<size_t>(index) + 1].first_vertex)
          : vertices_.size();
  const int count = static_cast<int>(next_first) - p.first_vertex;
  constexpr int kMaxRunVertices = 60000;
  SDL_FPoint uv{0, 0};
  auto whiteOf = [&](SDL_Texture* t) {
    return t && white_lookup_ && nudge_ == 0 && white_lookup_(white_owner_, t, &uv);
  };
  // SDL's software renderer (nudge_) blends a textured triangle a few levels apart from a plain
  // one, so there shapes stay untextured and the headless screenshots keep their pixels.
  const bool carries_white = whiteOf(p.texture);
  // The earliest run this piece can join, looking back past runs it does not overlap: drawing it
  // there instead of last changes no pixel, and leaves the later runs free for what follows.
  Run* into = nullptr;
  for (size_t k = runs_.size(); k-- > 0;) {
    Run& r = runs_[k];
    const bool fits = r.vertices + count <= kMaxRunVertices;
    if (fits &&
        (p.texture == r.texture || (!p.texture && r.white) || (carries_white && !r.texture)))
      into = &r;
    if (overlaps(r, p.box)) break;
  }
  if (into) {
    if (!into->texture && p.texture) {  // a run of shapes so far: drawn from this page's white
      into->texture = p.texture;
      into->white = true;
      into->white_uv = uv;
    }
    into->pieces.push_back(index);
    into->box = {std::min(into->box.l, p.box.l), std::min(into->box.t, p.box.t),
                 std::max(into->box.r, p.box.r), std::max(into->box.b, p.box.b)};
    into->vertices += count;
    return;
  }
  Run run{p.texture, carries_white, uv, {index}, p.box, count};
  runs_.push_back(std::move(run));
}

namespace {

// Whether every vertex of a piece lies a whole number of texels from its place in pixels, the
// same number for each: then each pixel's centre samples a texel's centre, and filtering has
// nothing to blend.
bool texelForPixel(const SDL_Vertex* v, size_t n, int tex_w, int tex_h) {
  constexpr float kTolerance = 1.0f / 4096;  // of a texel: far below any filter's weight step
  float dx = 0, dy = 0;
  for (size_t i = 0; i < n; ++i) {
    const float ox = v[i].tex_coord.x * static_cast<float>(tex_w) - v[i].position.x,
                oy = v[i].tex_coord.y * static_cast<float>(tex_h) - v[i].position.y;
    if (i == 0) {
      dx = std::round(ox);
      dy = std::round(oy);
    }
    if (!(std::fabs(ox - dx) <= kTolerance && std::fabs(oy - dy) <= kTolerance)) return false;
  }
  return true;
}

}  // namespace

void GeometryBatch::draw(const Run& run) {
  out_vertices_.clear();
  out_indices_.clear();
  int tex_w = 0, tex_h = 0;
  if (run.texture && SDL_QueryTexture(run.texture, nullptr, nullptr, &tex_w, &tex_h) != 0)
    tex_w = tex_h = 0;
  // Shapes sample the middle of a block of white texels, which every filter reads as white.
  bool one_to_one = nudge_ == 0 && tex_w > 0 && tex_h > 0;
  for (int i : run.pieces) {
    const Piece& p = pieces_[static_cast<size_t>(i)];
    if (p.hidden) continue;
    const size_t i_end = static_cast<size_t>(i) + 1 < pieces_.size()
                             ? static_cast<size_t>(pieces_[static_cast<size_t>(i) + 1].first_index)
                             : indices_.size();
    const size_t v_end = static_cast<size_t>(i) + 1 < pieces_.size()
                             ? static_cast<size_t>(pieces_[static_cast<size_t>(i) + 1].first_vertex)
                             : vertices_.size();
    const int shift = static_cast<int>(out_vertices_.size()) - p.first_vertex;
    const size_t v_begin = out_vertices_.size();
    out_vertices_.insert(out_vertices_.end(), vertices_.begin() + p.first_vertex,
                         vertices_.begin() + static_cast<long>(v_end));
    if (!p.texture && run.texture)
      for (size_t v = v_begin; v < out_vertices_.size(); ++v)
        out_vertices_[v].tex_coord = run.white_uv;
    else if (one_to_one)
      one_to_one =
          texelForPixel(&out_vertices_[v_begin], out_vertices_.size() - v_begin, tex_w, tex_h);
    for (size_t k = static_cast<size_t>(p.first_index); k < i_end; ++k)
      out_indices_.push_back(indices_[k] + shift);
  }
  if (out_indices_.empty()) return;
  // A run whose texels all fall one to a pixel draws the same pixels unfiltered, and a software
  // rasteriser fills them faster. SDL sets a texture's filter at once, under what is still
  // queued, so that is sent first.
  if (run.texture && nudge_ == 0) {
    const SDL_ScaleMode want = one_to_one ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = want;
    if (SDL_GetTextureScaleMode(run.texture, &now) == 0 && now != want) {
      SDL_RenderFlush(renderer_);
      SDL_SetTextureScaleMode(run.texture, want);
    }
  }
  SDL_RenderGeometry(renderer_, run.texture, out_vertices_.data(),
                     static_cast<int>(out_vertices_.size()), out_indices_.data(),
                     static_cast<int>(out_indices_.size()));
  ++draw_calls_;
  triangles_ += static_cast<int>(out_indices_.size() / 3);
}

void GeometryBatch::finish() {
  endPiece();
  hideCovered();
}

void GeometryBatch::drawWithin(const SDL_Rect* rect) {
  for (const Run& run : runs_)
    if (!rect || intersects(run.box.l, run.box.t, run.box.r, run.box.b, static_cast<float>(rect->x),
                            static_cast<float>(rect->y), static_cast<float>(rect->x + rect->w),
                            static_cast<float>(rect->y + rect->h)))
      draw(run);
}

void GeometryBatch::clear() {
  runs_.clear();
  pieces_.clear();
  vertices_.clear();
  indices_.clear();
}

void GeometryBatch::flush() {
  finish();
  drawWithin(nullptr);
  clear();
}

namespace {

// FNV-1a over 32-bit words (every size hashed is a multiple of four bytes).
uint64_t mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i + 4 <= n; i += 4) {
    uint32_t w;
    std::memcpy(&w, p + i, 4);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

// Joins every two rectangles that overlap (or, with touching, share an edge) into their union,
// until none do; whether any were joined.
bool mergeRects(std::vector<SDL_Rect>& out, bool touching) {
  bool any = false;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < out.size() && !merged; ++i)
      for (size_t j = i + 1; j < out.size() && !merged; ++j) {
        SDL_Rect& a = out[i];
        const SDL_Rect& b = out[j];
        const bool join =
            touching ? a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h
                     : SDL_HasIntersection(&a, &b) == SDL_TRUE;
        if (join) {
          SDL_UnionRect(&a, &b, &a);
          out.erase(out.begin() + static_cast<long>(j));
          merged = any = true;
        }
      }
  }
  return any;
}

}  // namespace

bool GeometryBatch::changedSince(const SDL_Rect& clip, std::vector<SDL_Rect>& out) {
  out.clear();
  std::vector<Key> now;
  now.reserve(pieces_.size());
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    const size_t v_end = i + 1 < pieces_.size() ? static_cast<size_t>(pieces_[i + 1].first_vertex)
                                                : vertices_.size();
    const size_t i_end =
        i + 1 < pieces_.size() ? static_cast<size_t>(pieces_[i + 1].first_index) : indices_.size();
    uint64_t h = mix(14695981039346656037ull, &p.texture, sizeof p.texture);
    h = mix(h, &vertices_[static_cast<size_t>(p.first_vertex)],
            (v_end - static_cast<size_t>(p.first_vertex)) * sizeof(SDL_Vertex));
    for (size_t k = static_cast<size_t>(p.first_index); k < i_end; ++k) {
      const int rel = indices_[k] - p.first_vertex;
      h = mix(h, &rel, sizeof rel);
    }
    now.push_back({h, p.box});
  }
  // Each piece drawn now is matched with the first unmatched one of the same content last time;
  // the rest, new or gone, are what changed. Matched pieces out of their old order change what
  // is on top where they overlap: then everything is drawn again.
  std::unordered_map<uint64_t, std::vector<size_t>> before;
  for (size_t i = last_.size(); i-- > 0;) before[last_[i].hash].push_back(i);
  std::vector<bool> kept(last_.size(), false);
  std::vector<Box> boxes;
  bool in_order = true;
  size_t previous = 0;
  bool any = false;
  for (const Key& k : now) {
    auto it = before.find(k.hash);
    if (it == before.end() || it->second.empty()) {
      boxes.push_back(k.box);
      continue;
    }
    const size_t j = it->second.back();
    it->second.pop_back();
    kept[j] = true;
    if (any && j < previous) in_order = false;
    previous = j;
    any = true;
  }
  for (size_t j = 0; j < last_.size(); ++j)
    if (!kept[j]) boxes.push_back(last_[j].box);
  last_ = std::move(now);
  if (!in_order) return false;
  for (const Box& b : boxes) {
    if (!std::isfinite(b.l) || !std::isfinite(b.t) || !std::isfinite(b.r) || !std::isfinite(b.b))
      return false;
    const int l = std::max(clip.x, static_cast<int>(std::floor(b.l))),
              t = std::max(clip.y, static_cast<int>(std::floor(b.t))),
              r = std::min(clip.x + clip.w, static_cast<int>(std::ceil(b.r))),
              bo = std::min(clip.y + clip.h, static_cast<int>(std::ceil(b.b)));
    if (r > l && bo > t) out.push_back({l, t, r - l, bo - t});
  }
  // Overlapping or touching rectangles become one; more than a few, their bounding box.
  mergeRects(out, true);
  // SDL's software renderer draws a quad as a scaled copy, and a clip through one moves the
  // texels it samples: there each rectangle grows over every piece it touches, so none is cut.
  for (bool grew = nudge_ != 0; grew;) {
    grew = false;
    for (SDL_Rect& r : out)
      for (const Key& k : last_) {
        const float rl = static_cast<float>(r.x), rt = static_cast<float>(r.y),
                    rr = static_cast<float>(r.x + r.w), rb = static_cast<float>(r.y + r.h);
        if (!intersects(rl, rt, rr, rb, k.box.l, k.box.t, k.box.r, k.box.b) ||
            (k.box.l >= rl && k.box.t >= rt && k.box.r <= rr && k.box.b <= rb))
          continue;
        const int l = std::max(clip.x, std::min(r.x, static_cast<int>(std::floor(k.box.l)))),
                  t = std::max(clip.y, std::min(r.y, static_cast<int>(std::floor(k.box.t)))),
                  rx = std::min(clip.x + clip.w,
                                std::max(r.x + r.w, static_cast<int>(std::ceil(k.box.r)))),
                  by = std::min(clip.y + clip.h,
                                std::max(r.y + r.h, static_cast<int>(std::ceil(k.box.b))));
        if (l != r.x || t != r.y || rx != r.x + r.w || by != r.y + r.h) {
          r = {l, t, rx - l, by - t};
          grew = true;
        }
      }
    if (mergeRects(out, false)) grew = true;
  }
  constexpr size_t kMostRects = 8;
  if (out.size() > kMostRects) {
    SDL_Rect all = out[0];
    for (const SDL_Rect& r : out) SDL_UnionRect(&all, &r, &all);
    out.assign(1, all);
  }
  return true;
}

}  // namespace sorvane
