#include "engine/platform/sdl/raster_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/hash.h"

namespace sorvane {

namespace {

int64_t sixteenths(float v) {
  return static_cast<int64_t>(std::lround(v * 16));
}

}  // namespace

RasterCache::~RasterCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  if (scratch_) SDL_DestroyTexture(scratch_);
  freed_.letGo(bytes_);
  freed_.trim(true);
}

void RasterCache::drop(std::unordered_map<uint64_t, Entry>::iterator it) {
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  bytes_ -= it->second.bytes;
  freed_.letGo(it->second.bytes);
}

Raster RasterCache::find(uint64_t key, SDL_Rect at, bool& make) {
  make = false;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(key, Entry{nullptr, 0, frame_});
    return {};
  }
  Entry& e = it->second;
  if (e.texture) {
    e.last_used = frame_;
    return {e.texture, at, 0, e.inner};
  }
  // Seen before: made now if that was on the last frame, else only noted again.
  make = e.last_used + 1 == frame_;
  e.last_used = frame_;
  return {};
}

void RasterCache::keep(uint64_t key, SDL_Texture* texture, SDL_Rect at, const void* source,
                       SDL_Rect inner) {
  Entry& e = entries_[key];
  e.texture = texture;
  e.source = source;
  e.inner = inner;
  e.bytes = static_cast<size_t>(at.w) * at.h * 4;
  e.last_used = frame_;
  bytes_ += e.bytes;
}

namespace {

// The box of an ARGB8888 surface that shows the colour alone along its middle `run` columns and
// rows: how deep each edge's soft fall-off and outline reach into the shape.
SDL_Rect fillBox(const SDL_Surface& s, SDL_Color fill, int run) {
  const Uint32 want = static_cast<Uint32>(fill.a) << 24 | static_cast<Uint32>(fill.r) << 16 |
                      static_cast<Uint32>(fill.g) << 8 | fill.b;
  auto px = [&s](int x, int y) {
    return static_cast<const Uint32*>(s.pixels)[static_cast<size_t>(y) * (s.pitch / 4) + x];
  };
  const int cx0 = std::max(0, s.w / 2 - run / 2), cx1 = std::min(s.w, cx0 + run);
  const int cy0 = std::max(0, s.h / 2 - run / 2), cy1 = std::min(s.h, cy0 + run);
  // Rows [top, h - bottom) of the middle columns and columns [left, w - right) of the middle
  // rows are the colour.
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = cx0; x < cx1; ++x)
      if (px(x, y) != want) {
        if (y < s.h / 2)
          top = std::max(top, y + 1);
        else
          bottom = std::max(bottom, s.h - y);
      }
  for (int y = cy0; y < cy1; ++y)
    for (int x = 0; x < s.w; ++x)
      if (px(x, y) != want) {
        if (x < s.w / 2)
          left = std::max(left, x + 1);
        else
          right = std::max(right, s.w - x);
      }
  const SDL_Rect box{left, top, s.w - left - right, s.h - top - bottom};
  return box.w > 0 && box.h > 0 ? box : SDL_Rect{};
}

}  // namespace

Raster RasterCache::shape(const Path& path, SDL_Color fill, SDL_Color outline, float width,
                          bool at_once, int run) {
  if (path.size() < 3) return {};
  float x0 = path[0].x, y0 = path[0].y, x1 = x0, y1 = y0;
  for (const SDL_FPoint& p : path) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Room for the soft edge (half a pixel out) and the software renderer's half-pixel nudge.
  const SDL_Rect at{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                    static_cast<int>(std::ceil(x1)) - static_cast<int>(std::floor(x0)) + 4,
                    static_cast<int>(std::ceil(y1)) - static_cast<int>(std::floor(y0)) + 4};
  if (at.w > kMaxSide || at.h > kMaxSide) return {};
  // The outline relative to the box, to a sixteenth of a pixel: the same shape at another
  // whole-pixel place is the same raster, the same shape moved by a fraction is not.
  Hash h;
  h.add(1);
  h.add(run);
  h.add(fill);
  h.add(width > 0 ? outline : SDL_Color{0, 0, 0, 0});
  h.add(sixteenths(width));
  h.add(static_cast<int64_t>(path.size()));
  for (const SDL_FPoint& p : path) {
    h.add(sixteenths(p.x - at.x));
    h.add(sixteenths(p.y - at.y));
  }
  bool make = false;
  Raster r = find(h.value(), at, make);
  if (r.texture || !(make || at_once)) return r;

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Rect inner{};
  if (soft) {
    SDL_SetRenderDrawColor(soft, 0, 0, 0, 0);
    SDL_RenderClear(soft);
    // Written, not blended: the triangles meet without overlapping, so each pixel keeps the
    // colour and coverage of its own triangle, ready to be blended later.
    SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_NONE);
    Path local(path);
    for (SDL_FPoint& p : local) {
      p.x -= static_cast<float>(at.x);
      p.y -= static_cast<float>(at.y);
    }
    {
      GeometryBatch batch(soft);
      fillOutlined(batch, local, fill, outline, width);
      batch.flush();
    }
    SDL_RenderFlush(soft);
    if (run > 0) inner = fillBox(*surface, fill, run);
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // an edge row stretched repeats
    }
    SDL_DestroyRenderer(soft);
  }
  if (surface) SDL_FreeSurface(surface);
  if (!texture) return {};
  keep(h.value(), texture, at, nullptr, inner);
  return {texture, at, 0, inner};
}

SDL_Rect RasterCache::place(SDL_FRect box) {
  return {static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
          static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h))};
}

Raster RasterCache::picture(SDL_Texture* source, SDL_FRect box, bool flip_x, bool flip_y,
                            bool at_once) {
  if (!source) return {};
  const SDL_Rect at = place(box);
  if (at.w <= 0 || at.h <= 0 || at.w > kMaxSide || at.h > kMaxSide) return {};
  Hash h;
  h.add(2);
  h.add(static_cast<int64_t>(reinterpret_cast<uintptr_t>(source)));
  h.add(at.w);
  h.add(at.h);
  h.add((flip_x ? 1 : 0) | (flip_y ? 2 : 0));
  bool make = false;
  Raster r = find(h.value(), at, make);
  if (r.texture || !(make || at_once)) return r;

  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
  if (!texture) return {};
  SDL_Texture* was_target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(source, &mode);
  Uint8 r8, g8, b8, a8;
  SDL_GetTextureColorMod(source, &r8, &g8, &b8);
  SDL_GetTextureAlphaMod(source, &a8);
  SDL_SetRenderTarget(renderer_, texture);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Copied, not blended, and untinted: the scaled picture keeps its own colours and alpha.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  // Through the same path as a picture drawn directly, so it scales with the same filter.
  {
    const float w = static_cast<float>(at.w), h = static_cast<float>(at.h);
    const SDL_FPoint q[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    GeometryBatch batch(renderer_);
    drawQuad(batch, source, q, mirroredUv(flip_x, flip_y), {255, 255, 255, 255});
    batch.flush();
  }
  SDL_SetTextureBlendMode(source, mode);
  SDL_SetTextureColorMod(source, r8, g8, b8);
  SDL_SetTextureAlphaMod(source, a8);
  // A picture without a transparent pixel (a background) is kept without its alpha channel:
  // the software renderer copies such a texture several times faster.
  // An opaque source's copy is opaque already.
  std::vector<Uint32> pixels(SDL_ISPIXELFORMAT_ALPHA(format) ? static_cast<size_t>(at.w) * at.h
                                                             : 0);
  if (!pixels.empty() &&
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), at.w * 4) ==
          0 &&
      std::all_of(pixels.begin(), pixels.end(), [](Uint32 p) { return (p >> 24) == 0xff; })) {
    SDL_Texture* opaque =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, at.w, at.h);
    if (opaque && SDL_UpdateTexture(opaque, nullptr, pixels.data(), at.w * 4) == 0) {
      SDL_DestroyTexture(texture);
      texture = opaque;
    } else if (opaque) {
      SDL_DestroyTexture(opaque);
    }
  }
  SDL_SetRenderTarget(renderer_, was_target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  keep(h.value(), texture, at, source);
  return {texture, at};
}

Raster RasterCache::scaled(const Uint32* pixels, int w, int h, SDL_FRect box, bool flip_x,
                           bool flip_y, bool at_once) {
  if (!pixels || w <= 0 || h <= 0) return {};
  const SDL_Rect at = place(box);
  if (at.w <= 0 || at.h <= 0 || at.w > kMaxSide || at.h > kMaxSide) return {};
  Hash h64;
  h64.add(4);
  h64.add(static_cast<int64_t>(reinterpret_cast<uintptr_t>(pixels)));
  h64.add(at.w);
  h64.add(at.h);
  h64.add((flip_x ? 1 : 0) | (flip_y ? 2 : 0));
  bool make = false;
  Raster r = find(h64.value(), at, make);
  if (r.texture) return r;
  const bool kept = make || at_once;
  int scratch_w = 0, scratch_h = 0;
  if (!kept && scratch_ &&
      (SDL_QueryTexture(scratch_, nullptr, nullptr, &scratch_w, &scratch_h) != 0 ||
       scratch_w != at.w || scratch_h != at.h)) {
    SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
  }
  SDL_Texture* texture = !kept && scratch_
                             ? scratch_
                             : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, at.w, at.h);
  if (!texture) return {};
  if (!kept) scratch_ = texture;
  void* out = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(texture, nullptr, &out, &pitch) == 0;
  if (ok) {
    // The software renderer's own linear stretch, straight from the pixels into the texture's.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(pixels), w, h, 32,
                                                           w * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out, at.w, at.h, 32, pitch, SDL_PIXELFORMAT_RGB888);
    ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    // Mirrored in place; the stretch itself cannot.
    auto* rows = static_cast<Uint8*>(out);
    for (int y = 0; ok && flip_x && y < at.h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(rows + static_cast<ptrdiff_t>(y) * pitch);
      std::reverse(row, row + at.w);
    }
    for (int y = 0; ok && flip_y && y < at.h / 2; ++y)
      std::swap_ranges(rows + static_cast<ptrdiff_t>(y) * pitch,
                       rows + static_cast<ptrdiff_t>(y) * pitch + at.w * 4,
                       rows + static_cast<ptrdiff_t>(at.h - 1 - y) * pitch);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    SDL_UnlockTexture(texture);
  }
  if (!ok) {
    if (texture == scratch_) scratch_ = nullptr;
    SDL_DestroyTexture(texture);
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (kept) keep(h64.value(), texture, at, pixels);
  return {texture, at};
}

void RasterCache::forget(const void* source) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source == source && source) {
      drop(it);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

Raster RasterCache::solid(SDL_Color colour, SDL_Rect at) {
  if (at.w <= 0 || at.h <= 0 || at.w > kMaxSide || at.h > kMaxSide) return {};
  const int rows = std::min(at.h, kBandRows);
  Hash h;
  h.add(3);
  h.add(colour);
  h.add(at.w);
  h.add(rows);
  bool make = false;
  Raster r = find(h.value(), at, make);
  r.rows = rows;
  if (r.texture) return r;
  // A dimmer is on screen from its first frame to its last: made at once, filled in place (one
  // buffer of pixels, not a surface copied into a texture).
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, at.w, rows);
  if (!texture) return {};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(texture);
    return {};
  }
  const Uint32 px = 0xff000000u | colour.r << 16 | colour.g << 8 | colour.b;
  for (int y = 0; y < rows; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
    std::fill(row, row + at.w, px);
  }
  SDL_UnlockTexture(texture);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  keep(h.value(), texture, {at.x, at.y, at.w, rows});
  return {texture, at, rows};
}

void RasterCache::endFrame() {
  // Notes of things seen once and never again go after a while; textures go over the budget,
  // least recently drawn first, never one drawn this frame.
  std::vector<std::pair<uint64_t, uint64_t>> old;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.texture && it->second.last_used + 2 < frame_) {
      it = entries_.erase(it);
      continue;
    }
    if (it->second.texture && it->second.last_used < frame_)
      old.emplace_back(it->second.last_used, it->first);
    ++it;
  }
  if (bytes_ > kBudget) {
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
      if (bytes_ <= kBudget * 3 / 4) break;
      auto it = entries_.find(key);
      drop(it);
      entries_.erase(it);
    }
  }
  freed_.trim();
  ++frame_;
}

}  // namespace sorvane
