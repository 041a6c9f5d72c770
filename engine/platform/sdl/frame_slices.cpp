// Large rectangles and rounded rectangles (panels, cards, curtains) on the software renderer, as
// nine pieces: the corners and one row and column of each edge come from a small raster of the
// same shape, and the inside is a fill reaching into the edges up to their soft fall-off and
// outline. A panel then costs about its fill (the cheapest thing the software renderer does)
// whether it rests, grows or fades, and its cache entry is small. A shape long one way only (a
// pill button) is cut across that way: its ends and a run repeated, its middle filled.
#include <algorithm>
#include <cmath>

#include "engine/platform/sdl/frame_view.h"

namespace sorvane {

using frame::around;

namespace {

// One side at least this many pixels; smaller shapes are drawn or kept whole.
constexpr float kSliceMin = 160;
constexpr int kRun = 64;  // pixels of straight edge in the small raster

}  // namespace

bool FrameRenderer::drawSliced(SDL_FPoint c, float hw, float hh, float radius, SDL_Color fill,
                               SDL_Color outline, float width, Uint8 alpha, const SDL_Rect& clip) {
  hw = std::fabs(hw);
  hh = std::fabs(hh);
  if (2 * hw < kSliceMin && 2 * hh < kSliceMin) return false;
  // Sizes to an eighth of a pixel, so a growing panel meets the same few small rasters again.
  hw = std::round(hw * 8) / 8;
  hh = std::round(hh * 8) / 8;
  radius = std::clamp(radius, 0.0f, std::min(hw, hh));
  if (radius < 0.5f) radius = 0;
  if (width <= 0 || outline.a == 0) width = 0;
  // The small shape is the large one less whole pixels each way, so its edges fall on the same
  // fractions of a pixel; it keeps the corners, the edges' soft fall-off and a straight run of
  // kRun pixels each way, which is copied along the large shape's edges unscaled (a scaled copy
  // costs the software renderer four times as much).
  // A side too round (a pill's) keeps its whole length in the small raster, and only the other is
  // sliced: its middle run then repeats with the edges across it. Once one side is long enough,
  // the other is cut too wherever it has a straight run, so a card's inside is a fill.
  const float edge = std::max(radius, width) + 4 + kRun / 2.0f;
  auto cut = [edge](float half) {
    const int k = static_cast<int>(std::floor(half - edge));
    return k >= 1 ? k : 0;
  };
  const int kx = cut(hw), ky = cut(hh);
  if (kx == 0 && ky == 0) return false;
  const float sw = hw - static_cast<float>(kx), sh = hh - static_cast<float>(ky);
  const Path path = radius > 0 ? roundedRectPath(c, sw, sh, radius) : rectPath(c, sw, sh);
  const Raster small = rasters_.shape(path, fill, outline, width, true, kRun);
  if (!small.texture) return false;

  batch_.flush();  // what was batched before lies under it
  const SDL_Rect& s = small.at;
  // Source and destination spans along an axis: before the straight run, the run repeated, after;
  // an axis not sliced is one span, copied as it is.
  auto spans = [](int at, int len, int k, int src[4], int dst[4]) {
    const int m = k > 0 ? len / 2 - kRun / 2 : 0, run = k > 0 ? kRun : len;
    const int s4[4] = {0, m, m + run, len},
              d4[4] = {at - k, at - k + m, at + k + m + run, at + k + len};
    std::copy(s4, s4 + 4, src);
    std::copy(d4, d4 + 4, dst);
  };
  int src_x[4], src_y[4], dst_x[4], dst_y[4];
  spans(s.x, s.w, kx, src_x, dst_x);
  spans(s.y, s.h, ky, src_y, dst_y);
  // The fill colour's part of the shape: along the run of columns, all but the depth of the top
  // and bottom edges; along the run of rows, all but that of the left and right ones. Only the
  // thin edges and the corners are blended pixel by pixel; the rest is the cheapest fill.
  // Without a measured box, the inside between the runs is the colour still (a card's).
  const SDL_Rect& in = small.inner;
  const bool known = in.w > 0 && in.h > 0;
  auto depth = [known](int measured, int span_edge, bool sliced) {
    if (!known) return sliced ? span_edge : -1;
    return sliced ? std::min(measured, span_edge) : measured;
  };
  const int top = depth(in.y, src_y[1], ky > 0),
            bottom = depth(s.h - in.y - in.h, s.h - src_y[2], ky > 0),
            left = depth(in.x, src_x[1], kx > 0),
            right = depth(s.w - in.x - in.w, s.w - src_x[2], kx > 0);
  const SDL_Rect none{};
  // The columns of the run, less their edges; the rows of the run, less theirs.
  const SDL_Rect column = kx > 0 && top >= 0 && bottom >= 0
                              ? SDL_Rect{dst_x[1], dst_y[0] + top, dst_x[2] - dst_x[1],
                                         dst_y[3] - bottom - dst_y[0] - top}
                              : none;
  const SDL_Rect row = ky > 0 && left >= 0 && right >= 0
                           ? SDL_Rect{dst_x[0] + left, dst_y[1], dst_x[3] - right - dst_x[0] - left,
                                      dst_y[2] - dst_y[1]}
                           : none;

  SDL_SetTextureColorMod(small.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(small.texture, alpha);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const SDL_Rect dst{dst_x[i], dst_y[j], dst_x[i + 1] - dst_x[i], dst_y[j + 1] - dst_y[j]};
      if (dst.w <= 0 || dst.h <= 0) continue;
      // What of the piece the fills leave: a piece of the run of columns keeps the rows above
      // and below the column's fill, one of the run of rows the columns beside the row's.
      SDL_Rect parts[2] = {dst};
      int n = 1;
      if (i == 1 && column.w > 0 && column.h > 0) {
        if (j == 1 && row.w > 0) continue;  // inside both
        parts[0] = {dst.x, dst.y, dst.w, std::min(dst.y + dst.h, column.y) - dst.y};
        parts[1] = {dst.x, std::max(dst.y, column.y + column.h), dst.w, 0};
        parts[1].h = dst.y + dst.h - parts[1].y;
        n = 2;
      } else if (j == 1 && row.w > 0 && row.h > 0) {
        parts[0] = {dst.x, dst.y, std::min(dst.x + dst.w, row.x) - dst.x, dst.h};
        parts[1] = {std::max(dst.x, row.x + row.w), dst.y, 0, dst.h};
        parts[1].w = dst.x + dst.w - parts[1].x;
        n = 2;
      }
      const int tw = src_x[i + 1] - src_x[i], th = src_y[j + 1] - src_y[j];
      for (int p = 0; p < n; ++p) {
        const SDL_Rect& part = parts[p];
        SDL_Rect cut, seen;
        if (part.w <= 0 || part.h <= 0) continue;
        if (cover_.w > 0 && SDL_IntersectRect(&part, &cover_, &cut) && cut.w == part.w &&
            cut.h == part.h)
          continue;  // under an opaque shape drawn later
        if (!SDL_IntersectRect(&part, &clip, &seen)) continue;
        // Tiles of the piece's source (the straight run repeats along the middle spans), cut to
        // what is seen of the part: a dimmer far larger than the screen has hundreds off it.
        const int x0 = (seen.x - dst.x) / tw * tw, y0 = (seen.y - dst.y) / th * th;
        for (int y = y0; y < dst.h && dst.y + y < seen.y + seen.h; y += th)
          for (int x = x0; x < dst.w && dst.x + x < seen.x + seen.w; x += tw) {
            const SDL_Rect tile{dst.x + x, dst.y + y, std::min(tw, dst.w - x),
                                std::min(th, dst.h - y)};
            SDL_Rect to;
            if (!SDL_IntersectRect(&tile, &seen, &to)) continue;
            const SDL_Rect from{src_x[i] + to.x - tile.x, src_y[j] + to.y - tile.y, to.w, to.h};
            SDL_RenderCopy(renderer_, small.texture, &from, &to);
          }
      }
    }
  // The fills: the column, and the row beside it.
  const Uint8 a = static_cast<Uint8>((fill.a * alpha + 127) / 255);
  SDL_Rect fills[3];
  int nf = 0;
  if (column.w > 0 && column.h > 0) fills[nf++] = column;
  if (row.w > 0 && row.h > 0) {
    if (nf == 0) {
      fills[nf++] = row;
    } else {
      fills[nf++] = {row.x, row.y, column.x - row.x, row.h};
      fills[nf++] = {column.x + column.w, row.y, row.x + row.w - column.x - column.w, row.h};
    }
  }
  SDL_Rect bands[12];
  int n = 0;
  for (int f = 0; f < nf; ++f) {
    SDL_Rect inside;
    if (fills[f].w > 0 && fills[f].h > 0 && SDL_IntersectRect(&fills[f], &clip, &inside))
      n += around(inside, cover_, bands + n);
  }
  fillBoxes(bands, n, {fill.r, fill.g, fill.b, a});
  stats_.rasters += 1;
  return true;
}

}  // namespace sorvane
