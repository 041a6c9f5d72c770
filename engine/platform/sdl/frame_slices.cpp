// Large rectangles and rounded rectangles (panels, cards, curtains) on the software renderer, as
// nine pieces: the corners and one row and column of each edge come from a small raster of the
// same shape, and the inside is one filled box. A panel then costs about its fill (the cheapest
// thing the software renderer does) whether it rests or grows, and its cache entry is small. A
// shape long one way only (a pill button) is cut across that way: its ends and a run repeated.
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
  const Raster small = rasters_.shape(path, fill, outline, width, true);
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
  const bool both = kx > 0 && ky > 0;  // the inside is then one box of the fill colour
  SDL_SetTextureColorMod(small.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(small.texture, alpha);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && both) continue;
      const SDL_Rect dst{dst_x[i], dst_y[j], dst_x[i + 1] - dst_x[i], dst_y[j + 1] - dst_y[j]};
      SDL_Rect cut, seen;
      if (cover_.w > 0 && SDL_IntersectRect(&dst, &cover_, &cut) && cut.w == dst.w &&
          cut.h == dst.h)
        continue;  // under an opaque shape drawn later
      if (!SDL_IntersectRect(&dst, &clip, &seen)) continue;
      // Tiles of the piece's source (the straight run repeats along the middle spans), those
      // within the clip: a dimmer far larger than the screen has hundreds off it.
      const int tw = src_x[i + 1] - src_x[i], th = src_y[j + 1] - src_y[j];
      const int x0 = (seen.x - dst.x) / tw * tw, y0 = (seen.y - dst.y) / th * th;
      for (int y = y0; y < dst.h && dst.y + y < seen.y + seen.h; y += th)
        for (int x = x0; x < dst.w && dst.x + x < seen.x + seen.w; x += tw) {
          const SDL_Rect to{dst.x + x, dst.y + y, std::min(tw, dst.w - x), std::min(th, dst.h - y)};
          const SDL_Rect from{src_x[i], src_y[j], to.w, to.h};
          SDL_RenderCopy(renderer_, small.texture, &from, &to);
        }
    }
  // The inside is the fill colour throughout.
  const Uint8 a = static_cast<Uint8>((fill.a * alpha + 127) / 255);
  if (both && a > 0) {
    const SDL_Rect whole{dst_x[1], dst_y[1], dst_x[2] - dst_x[1], dst_y[2] - dst_y[1]};
    SDL_Rect inside, bands[4];
    const int n = SDL_IntersectRect(&whole, &clip, &inside) ? around(inside, cover_, bands) : 0;
    // Faded, from an opaque box of the colour copied with an alpha: several times faster than a
    // blended fill. Its size rounds up so a panel that grows as it fades keeps one.
    const Raster box =
        a == 255 ? Raster{}
                 : rasters_.solid({fill.r, fill.g, fill.b, 255},
                                  {0, 0, (inside.w + 63) / 64 * 64, (inside.h + 63) / 64 * 64});
    if (box.texture) {
      SDL_SetTextureColorMod(box.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(box.texture, a);
      SDL_SetTextureBlendMode(box.texture, SDL_BLENDMODE_BLEND);
      for (int k = 0; k < n; ++k) copyPart(box, {0, 0, bands[k].w, bands[k].h}, bands[k]);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, a);
      SDL_RenderFillRects(renderer_, bands, n);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
  }
  stats_.rasters += 1;
  return true;
}

}  // namespace sorvane
