/*
 * Turns closed outlines into coloured triangles collected in a GeometryBatch. A shape travels as a
 * Path, whose last point joins the first without being repeated, into fillPath or fillOutlined.
 * These make shrunken and grown copies with offsetPath, fill the innermost copy, and join
 * neighbouring copies with bands whose colours blend into the soft edge. The copies must keep the
 * point count and order, because bands pair points by index. Each fill, band or quad calls use()
 * before adding its vertices, so it becomes a piece of its own.
 */
#include "engine/platform/sdl/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace sorvane {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSoftEdge = 1.0f;  // pixels over which an edge fades out

// Shoelace sum over the edges. With y growing downwards a positive result means clockwise on
// screen, as rectPath gives for positive half sizes; a path in the other direction gives a
// negative one.
float signedArea(const Path& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const SDL_FPoint& u = p[i];
    const SDL_FPoint& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Compares the turn direction at each corner. Nearly straight corners are skipped, so extra points
// along an edge don't count as a change of direction.
bool isConvex(const Path& p) {
  int sign = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const SDL_FPoint& a = p[i];
    const SDL_FPoint& b = p[(i + 1) % n];
    const SDL_FPoint& c = p[(i + 2) % n];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cross) < 1e-6f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

// Adds a point unless it repeats the last one (zero-radius corners, tiny ellipses).
void push(Path& p, float x, float y) {
  // A repeated point would give offsetPath an edge without a normal, and its miter limit would
  // then throw that point four times too far.
  if (!p.empty() && std::fabs(p.back().x - x) < 0.01f && std::fabs(p.back().y - y) < 0.01f) return;
  p.push_back({x, y});
}

// Segments for an arc of this radius so the chords stay within a quarter pixel of the curve.
int arcSegments(float radius, float angle) {
  // A chord spanning angle s strays radius * (1 - cos(s / 2)) from its arc; setting that to 0.25
  // gives the step. Radius 8 gives a step of about 0.50, so a quarter turn (1.57) takes 4
  // segments.
  if (radius <= 0.5f) return 1;
  const float step = 2 * std::acos(std::max(0.0f, 1 - 0.25f / radius));
  return std::clamp(static_cast<int>(std::ceil(angle / std::max(step, 0.01f))), 2, 64);
}

// Triangle indices of a simple polygon by ear clipping; the polygon is counter-clockwise in the
// sense of signedArea > 0.
void earClip(const Path& p, const std::vector<int>& ids, GeometryBatch& batch) {
  // v holds the positions in p still to be cut, while ids translates them to batch vertices, so
  // clipping adds no vertices.
  std::vector<int> v(p.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
  auto cross = [&](int a, int b, int c) {
    return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
  };
  auto inside = [&](int a, int b, int c, int q) {
    // Points on the triangle's border count as inside too, so an ear touching another remaining
    // corner is refused.
    return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
  };
  size_t guard = v.size() * v.size() + 8;
  while (v.size() > 3 && guard--) {
    bool clipped = false;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
      const int a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n];
      if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool ear = true;
      for (int q : v)
        if (q != a && q != b && q != c && inside(a, b, c, q)) {
          ear = false;
          break;
        }
      if (!ear) continue;
      batch.triangle(ids[a], ids[b], ids[c]);
      v.erase(v.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting: leave the rest unfilled rather than loop
  }
  if (v.size() == 3) batch.triangle(ids[v[0]], ids[v[1]], ids[v[2]]);
}

// Keeps the colour and drops only the alpha, so a fade towards it doesn't darken on the way.
SDL_Color transparent(SDL_Color c) {
  return {c.r, c.g, c.b, 0};
}

// Triangulates the outline in one colour, without a soft edge; returns its vertex indices.
std::vector<int> fillSolid(GeometryBatch& batch, const Path& path, SDL_Color colour) {
  batch.use(nullptr);
  std::vector<int> ids(path.size());
  for (size_t i = 0; i < path.size(); ++i) ids[i] = batch.vertex(path[i], colour);
  if (isConvex(path)) {
    // A fan from the first point: n points give n - 2 triangles. A rectangle thus stays at 4
    // vertices and 6 indices, the form GeometryBatch::endPiece recognises as an opaque cover.
    for (size_t i = 1; i + 1 < ids.size(); ++i) batch.triangle(ids[0], ids[i], ids[i + 1]);
  } else if (signedArea(path) > 0) {
    earClip(path, ids, batch);
  } else {
    // Ear clipping needs a positive area. Points and indices are reversed together, so each index
    // still names its own vertex.
    Path rev(path.rbegin(), path.rend());
    std::vector<int> rids(ids.rbegin(), ids.rend());
    earClip(rev, rids, batch);
  }
  return ids;
}

// A band between two outlines of the same point count, each side in its own colour.
void band(GeometryBatch& batch, const Path& from, SDL_Color from_colour, const Path& to,
          SDL_Color to_colour) {
  // Starting a new piece keeps the band's vertices out of the fill's, which would otherwise lose
  // its plain rectangle form.
  batch.use(nullptr);
  const size_t n = from.size();
  std::vector<int> a(n), b(n);
  for (size_t i = 0; i < n; ++i) {
    a[i] = batch.vertex(from[i], from_colour);
    b[i] = batch.vertex(to[i], to_colour);
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    batch.triangle(a[i], b[i], b[j]);
    batch.triangle(a[i], b[j], a[j]);
  }
}

}  // namespace

Path rectPath(SDL_FPoint c, float hw, float hh) {
  return {{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
}

Path roundedRectPath(SDL_FPoint c, float hw, float hh, float radius) {
  hw = std::fabs(hw);
  hh = std::fabs(hh);
  // The sizes were made positive first because clamp needs its upper bound at or above zero. Half
  // sizes 20 x 10 with radius 50 give radius 10, so the short sides become half circles.
  radius = std::clamp(radius, 0.0f, std::min(hw, hh));
  if (radius < 0.5f) return rectPath(c, hw, hh);
  const int segs = arcSegments(radius, kPi / 2);
  // Corner centres clockwise on screen from the top-left, each sweeping a quarter turn.
  const SDL_FPoint centres[4] = {{c.x - hw + radius, c.y - hh + radius},
                                 {c.x + hw - radius, c.y - hh + radius},
                                 {c.x + hw - radius, c.y + hh - radius},
                                 {c.x - hw + radius, c.y + hh - radius}};
  Path p;
  for (int k = 0; k < 4; ++k) {
    const float start = kPi + k * kPi / 2;
    for (int i = 0; i <= segs; ++i) {
      const float a = start + (kPi / 2) * static_cast<float>(i) / segs;
      push(p, centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a));
    }
  }
  // When the radius equals the half height, the last arc ends where the first began; push()
  // compares only with the previous point, so that repeat is removed here.
  if (p.size() > 1 && std::fabs(p.front().x - p.back().x) < 0.01f &&
      std::fabs(p.front().y - p.back().y) < 0.01f)
    p.pop_back();
  return p;
}

Path ellipsePath(SDL_FPoint c, float rx, float ry) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // The larger radius sets the count for both axes. The loop stops before a full turn, since the
  // path closes itself.
  const int segs = std::max(12, arcSegments(std::max(rx, ry), 2 * kPi));
  Path p;
  for (int i = 0; i < segs; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / segs;
    push(p, c.x + rx * std::cos(a), c.y + ry * std::sin(a));
  }
  return p;
}

Path offsetPath(const Path& p, float d) {
  const size_t n = p.size();
  if (n < 3 || d == 0) return p;
  // Flips the normals to match the winding, so a positive d grows the outline whichever way it
  // runs.
  const float orient = signedArea(p) > 0 ? 1.0f : -1.0f;
  auto normal = [&](SDL_FPoint a, SDL_FPoint b) {
    float ex = b.x - a.x, ey = b.y - a.y;
    const float len = std::sqrt(ex * ex + ey * ey);
    if (len < 1e-6f) return SDL_FPoint{0, 0};
    return SDL_FPoint{orient * ey / len, -orient * ex / len};
  };
  Path out(n);
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint n1 = normal(p[(i + n - 1) % n], p[i]);
    const SDL_FPoint n2 = normal(p[i], p[(i + 1) % n]);
    float mx = n1.x + n2.x, my = n1.y + n2.y;
    const float len = std::sqrt(mx * mx + my * my);
    // The two normals cancel where the path doubles back on itself; there the following edge alone
    // decides the direction.
    if (len < 1e-6f) {
      mx = n2.x;
      my = n2.y;
    } else {
      mx /= len;
      my /= len;
      // Lengthen the miter so both edges move by d, but never spike at sharp corners.
      const float cosHalf = std::max(mx * n2.x + my * n2.y, 0.25f);
      // At a right angle the cosine is 0.707, so the point moves 1.41 d, which is d along each
      // axis. The 0.25 floor limits any move to 4 d.
      mx /= cosHalf;
      my /= cosHalf;
    }
    out[i] = {p[i].x + mx * d, p[i].y + my * d};
  }
  return out;
}

void fillPath(GeometryBatch& batch, const Path& path, SDL_Color colour) {
  if (path.size() < 3 || colour.a == 0) return;
  // The fade straddles the true outline: a right edge at x = 100 is solid up to 99.5 and fully
  // clear at 100.5.
  const Path inner = offsetPath(path, -kSoftEdge / 2);
  fillSolid(batch, inner, colour);
  band(batch, inner, colour, offsetPath(path, kSoftEdge / 2), transparent(colour));
}

void fillOutlined(GeometryBatch& batch, const Path& path, SDL_Color fill, SDL_Color outline,
                  float width) {
  if (path.size() < 3) return;
  if (width <= 0 || outline.a == 0) {
    fillPath(batch, path, fill);
    return;
  }
  // At least one pixel, so the inner outline stays inside ring_out, which lies half a pixel in.
  // With width 3 and a right edge at 100, the fill ends at 97, the ring is solid to 99.5 and fades
  // out by 100.5.
  width = std::max(width, kSoftEdge);
  // The fill and the ring share the inner outline's points, so nothing shows between them.
  const Path inner = offsetPath(path, -width);
  const Path ring_out = offsetPath(path, -kSoftEdge / 2);
  if (fill.a > 0) fillSolid(batch, inner, fill);
  band(batch, inner, outline, ring_out, outline);
  band(batch, ring_out, outline, offsetPath(path, kSoftEdge / 2), transparent(outline));
}

// A negative uv size mirrors the picture while the corners keep their order. Both triangles share
// the diagonal from corner 0 to corner 2, and the edges get no soft band.
void drawQuad(GeometryBatch& batch, SDL_Texture* texture, const SDL_FPoint c[4], SDL_FRect uv,
              SDL_Color colour) {
  if (colour.a == 0) return;
  batch.use(texture);
  const int i0 = batch.vertex(c[0], colour, {uv.x, uv.y});
  const int i1 = batch.vertex(c[1], colour, {uv.x + uv.w, uv.y});
  const int i2 = batch.vertex(c[2], colour, {uv.x + uv.w, uv.y + uv.h});
  const int i3 = batch.vertex(c[3], colour, {uv.x, uv.y + uv.h});
  batch.triangle(i0, i1, i2);
  batch.triangle(i0, i2, i3);
}

}  // namespace sorvane
