/*
 * Turns styled strings into textures and keeps them under a key made of the text and its style. On
 * a miss the text is rasterised, then make() has pack() copy it into a shared page, or gives it a
 * texture of its own when that fails. Lookups stamp entries and pages with the current frame, and
 * that stamp decides what may be let go, both in pack() when a new page is needed and in
 * endFrame(). endFrame() must run once after each frame's drawing, as it advances the frame number
 * that the stamps and the test for a steady size rely on.
 */
#include "engine/platform/sdl/text_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace sorvane {

namespace {

// Everything that shapes the pixels but the size.
std::string familyOf(const std::string& text, const TextStyle& s) {
  // The separators keep the fields apart: without them text "ab" with family "c" would give the
  // same key as "a" with "bc".
  std::string k = text;
  k += '\x1f';
  k += s.face.family;
  k += '\x1f';
  k += std::to_string(static_cast<int>(s.align)) + ',' + std::to_string(s.line_spacing) + ',' +
       std::to_string(s.tab_size) + (s.face.bold ? "b" : "") + (s.face.italic ? "i" : "") +
       (s.rich_text ? "r" : "");
  return k;
}

std::string sizeOf(const TextStyle& s) {
  return '\x1f' + std::to_string(s.px) + ',' + std::to_string(s.wrap_width);
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {
  SDL_RendererInfo info;
  // The page side is the largest power of two within 1024 and the renderer's limits: a limit of
  // 800 gives 512. With no limits reported it stays 1024.
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0)
    page_side_ = static_cast<int>(std::bit_floor(static_cast<unsigned>(
        std::min({page_side_, info.max_texture_width, info.max_texture_height}))));
}

TextCache::~TextCache() {
  // An entry in a page only borrows the page's texture, so it is skipped here; the second loop
  // destroys each page's texture once.
  for (auto& [k, e] : entries_)
    if (e.page == 0 && e.image.texture) SDL_DestroyTexture(e.image.texture);
  for (auto& [id, p] : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

void TextCache::touch(Entry& e) {
  e.last_used = frame_;
  // Pages are let go whole, so a page has to count as used whenever one of its rasters is.
  if (e.page != 0) pages_[e.page].last_used = frame_;
}

// The pointer stays good through the current frame, since what is stamped with this frame is not
// let go; a later frame may drop the entry, so ask again each frame.
const TextImage* TextCache::get(const std::string& text, const TextStyle& style, float* stretch) {
  if (text.empty() || style.px <= 0) return nullptr;
  if (stretch) *stretch = 1;
  const std::string family = familyOf(text, style);
  const std::string key = family + sizeOf(style);
  auto it = entries_.find(key);
  if (it == entries_.end() && stretch) {
    // Another size of the same text stands in unless this size was asked for last frame too;
    // wrapped text only when its box scaled with it, so the lines break the same way.
    auto other = sizes_.find(family);
    auto near = other == sizes_.end() ? entries_.end() : entries_.find(other->second);
    uint64_t& asked = asked_[key];
    const bool steady = asked + 1 == frame_;
    asked = frame_;
    if (!steady && near != entries_.end() && near->second.image.texture) {
      const TextImage& img = near->second.image;
      const float k = static_cast<float>(style.px) / img.px;
      // A 20 px raster wrapped at 200 can stand in for 30 px wrapped at 300: k is 1.5, 200 * 1.5
      // is 300, and the tolerance is 2 + 6 = 8. Wrapped and unwrapped text do not match this way,
      // as 0 against 300 is far outside it.
      const bool same_lines =
          (img.wrap_width == 0 && style.wrap_width == 0) ||
          std::fabs(img.wrap_width * k - style.wrap_width) <= 2 + 0.02f * style.wrap_width;
      if (same_lines) {
        touch(near->second);
        *stretch = k;
        return &img;
      }
    }
  }
  if (it == entries_.end()) {
    make(key, rasteriseText(fonts_, text, style), style);
    // Looked up again because make() inserts into the map, which can rehash it, and may drop other
    // entries to free a page.
    it = entries_.find(key);
    sizes_[family] = key;
    asked_.erase(key);
  }
  touch(it->second);
  return it->second.image.texture ? &it->second.image : nullptr;
}

TextCache::Entry& TextCache::make(const std::string& key, SDL_Surface* s, const TextStyle& style) {
  Entry e;
  ++rasterised_;
  if (s) {
    e.image.width = s->w;
    e.image.height = s->h;
    e.image.px = style.px;
    e.image.wrap_width = style.wrap_width;
    // A packed raster adds nothing to bytes_ here, as its whole page was counted when made; only a
    // texture of its own is charged to the entry.
    if (!pack(s, e) && (e.image.texture = SDL_CreateTextureFromSurface(renderer_, s))) {
      SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.image.texture, SDL_ScaleModeLinear);
      e.bytes = static_cast<size_t>(s->w) * s->h * 4;
      bytes_ += e.bytes;
    }
    SDL_FreeSurface(s);
  }
  return entries_[key] = e;  // failures are kept too, so they are not retried
}

namespace {

// The layers of an ARGB8888 raster over one another, each tinted as a vertex colour tints it,
// blended as "over" does, in straight alpha; null when the raster is not ARGB8888.
SDL_Surface* layered(SDL_Surface* raster, const std::vector<TextLayer>& layers) {
  if (!raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888 || layers.empty())
    return nullptr;
  // The bounds start at 0, so the result also covers the unshifted place. Layers at (0, 0) and (2,
  // 3) make a 30 by 18 raster 32 by 21; a dx of -1 widens it by one column and moves the others
  // right by 1.
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (const TextLayer& l : layers) {
    min_x = std::min(min_x, l.dx);
    min_y = std::min(min_y, l.dy);
    max_x = std::max(max_x, l.dx);
    max_y = std::max(max_y, l.dy);
  }
  const int w = raster->w + max_x - min_x, h = raster->h + max_y - min_y;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  std::vector<float> acc(static_cast<size_t>(w) * h * 4, 0.0f);  // premultiplied r, g, b, a
  const auto* src = static_cast<const Uint32*>(raster->pixels);
  for (const TextLayer& l : layers) {
    const float cr = l.colour.r / 255.0f, cg = l.colour.g / 255.0f, cb = l.colour.b / 255.0f,
                ca = l.colour.a / 255.0f;
    for (int y = 0; y < raster->h; ++y)
      for (int x = 0; x < raster->w; ++x) {
        const Uint32 t = src[static_cast<size_t>(y) * (raster->pitch / 4) + x];
        const float a = (t >> 24) / 255.0f * ca;
        if (a <= 0) continue;
        float* d = &acc[(static_cast<size_t>(y + l.dy - min_y) * w + (x + l.dx - min_x)) * 4];
        // Colour is summed already multiplied by alpha, so overlaps add up without a division per
        // layer. Two layers of alpha 0.5 give 0.5 + 0.5 * 0.5 = 0.75.
        d[0] = ((t >> 16) & 255) / 255.0f * cr * a + d[0] * (1 - a);
        d[1] = ((t >> 8) & 255) / 255.0f * cg * a + d[1] * (1 - a);
        d[2] = (t & 255) / 255.0f * cb * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
      }
  }
  auto* px = static_cast<Uint32*>(out->pixels);
  auto byte = [](float v) {
    return static_cast<Uint32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float* d = &acc[(static_cast<size_t>(y) * w + x) * 4];
      const float a = d[3];
      // Dividing by alpha returns to straight alpha, which SDL_BLENDMODE_BLEND expects; left
      // premultiplied, soft edges would be darkened twice. Fully clear pixels become 0, which also
      // avoids dividing by zero.
      px[static_cast<size_t>(y) * (out->pitch / 4) + x] =
          a > 0 ? byte(a) << 24 | byte(d[0] / a) << 16 | byte(d[1] / a) << 8 | byte(d[2] / a) : 0;
    }
  return out;
}

}  // namespace

const TextImage* TextCache::getLayered(const std::string& text, const TextStyle& style,
                                       const std::vector<TextLayer>& layers) {
  if (text.empty() || style.px <= 0) return nullptr;
  std::string key = familyOf(text, style) + sizeOf(style) + '\x1e';
  for (const TextLayer& l : layers)
    key += std::to_string(l.dx) + ',' + std::to_string(l.dy) + ',' + std::to_string(l.colour.r) +
           ',' + std::to_string(l.colour.g) + ',' + std::to_string(l.colour.b) + ',' +
           std::to_string(l.colour.a) + ';';
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    SDL_Surface* raster = rasteriseText(fonts_, text, style);
    make(key, layered(raster, layers), style);
    // make() frees only the layered copy it was given; the plain raster it was built from is still
    // ours.
    if (raster) SDL_FreeSurface(raster);
    it = entries_.find(key);
  }
  touch(it->second);
  return it->second.image.texture ? &it->second.image : nullptr;
}

bool TextCache::placeIn(Page& page, int w, int h, SDL_Point& at) {
  // A shelf's height is fixed by its first raster, and a later one may waste at most a quarter of
  // it, or 4 pixels if that is more: a shelf of 40 takes heights 30 to 40, one of 12 takes 8 to
  // 12. Otherwise a new shelf opens below the last.
  for (Shelf& shelf : page.shelves)
    if (h <= shelf.h && shelf.h - h <= std::max(4, shelf.h / 4) && shelf.x + w <= page_side_) {
      at = {shelf.x, shelf.y};
      shelf.x += w;
      return true;
    }
  if (page.bottom + h > page_side_ || w > page_side_) return false;
  page.shelves.push_back({page.bottom, h, w});
  at = {0, page.bottom};
  page.bottom += h;
  return true;
}

int TextCache::newPage() {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     page_side_, page_side_);
  if (!t) return 0;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  const std::vector<Uint32> white(kWhiteSide * kWhiteSide, ~0u);
  const SDL_Rect r{0, 0, kWhiteSide, kWhiteSide};
  SDL_UpdateTexture(t, &r, white.data(), kWhiteSide * 4);
  Page& page = pages_[next_page_];
  page.texture = t;
  // Shelves start below the white block, so no raster overwrites it.
  page.bottom = kWhiteSide;
  page.last_used = frame_;
  bytes_ += static_cast<size_t>(page_side_) * page_side_ * 4;
  return next_page_++;
}

bool TextCache::pack(SDL_Surface* s, Entry& e) {
  // Each raster's edge pixels are repeated one pixel around it, so a stretched raster samples
  // its own edge, as a texture of its own would.
  const int w = s->w + 2, h = s->h + 2;
  if (w > page_side_ || h > page_side_ - kWhiteSide ||
      s->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  SDL_Point at{};
  int id = 0;
  for (auto& [pid, page] : pages_)
    if (placeIn(page, w, h, at)) {
      id = pid;
      break;
    }
  if (id == 0) {
    const size_t page_bytes = static_cast<size_t>(page_side_) * page_side_ * 4;
    // A 1024 page is 4 MiB, so three fill the 12 MiB budget and a fourth first drops one. If all
    // were drawn this frame the budget is exceeded until endFrame(), rather than losing a texture
    // still in use.
    if (bytes_ + page_bytes > kBudget) {
      // The page drawn longest ago makes room, unless every page is drawn this frame.
      int oldest = 0;
      for (auto& [pid, page] : pages_)
        if (page.last_used < frame_ && (oldest == 0 || page.last_used < pages_[oldest].last_used))
          oldest = pid;
      if (oldest != 0) dropPage(oldest);
    }
    id = newPage();
    if (id == 0 || !placeIn(pages_[id], w, h, at)) return false;
  }
  std::vector<Uint32> px(static_cast<size_t>(w) * h);
  auto src = [&](int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    return static_cast<const Uint32*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x];
  };
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = src(x - 1, y - 1);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  Page& page = pages_[id];
  const SDL_Rect r{at.x, at.y, w, h};
  if (SDL_UpdateTexture(page.texture, &r, px.data(), w * 4) != 0) return false;
  e.page = id;
  e.image.texture = page.texture;
  // Exact in binary (the side is a power of two), so every renderer samples the texels meant.
  const float side = static_cast<float>(page_side_);
  // The + 1 steps over the repeated edge: a 30 by 18 raster placed at (0, 3) in a 1024 page starts
  // at (1, 4) / 1024 and spans (30, 18) / 1024.
  e.image.uv = {(at.x + 1) / side, (at.y + 1) / side, s->w / side, s->h / side};
  return true;
}

// The key is read again after its entry is erased, so pass a copy, not a reference to the map's
// own key.
void TextCache::dropEntry(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  if (it->second.page == 0 && it->second.image.texture) {
    SDL_DestroyTexture(it->second.image.texture);
    bytes_ -= it->second.bytes;
    ++released_;
  }
  entries_.erase(it);
  for (auto f = sizes_.begin(); f != sizes_.end();)
    f = f->second == key ? sizes_.erase(f) : std::next(f);
}

void TextCache::dropPage(int id) {
  auto page = pages_.find(id);
  if (page == pages_.end()) return;
  // Keys are gathered first, because dropEntry() erases from the map being walked. These entries
  // leave the texture and bytes_ alone; both are settled once for the page below.
  std::vector<std::string> keys;
  for (auto& [k, e] : entries_)
    if (e.page == id) keys.push_back(k);
  for (const std::string& k : keys) dropEntry(k);
  SDL_DestroyTexture(page->second.texture);
  ++released_;
  bytes_ -= static_cast<size_t>(page_side_) * page_side_ * 4;
  pages_.erase(page);
}

bool TextCache::whiteOf(SDL_Texture* texture, SDL_FPoint* uv) const {
  for (const auto& [id, p] : pages_)
    if (p.texture == texture) {
      *uv = {1.5f / page_side_, 1.5f / page_side_};  // the white block's middle texel
      return true;
    }
  return false;
}

void TextCache::endFrame() {
  // A size asked for in frame 10 is compared in frame 11 and forgotten at the end of frame 13, so
  // sizes passed through by an animation do not pile up.
  for (auto a = asked_.begin(); a != asked_.end();)
    a = a->second + 2 < frame_ ? asked_.erase(a) : std::next(a);
  if (bytes_ > kBudget) {
    // Pages and textures of their own (page 0), the least recently drawn first.
    std::vector<std::tuple<uint64_t, int, std::string>> old;
    for (auto& [k, e] : entries_)
      if (e.page == 0 && e.last_used < frame_) old.emplace_back(e.last_used, 0, k);
    for (auto& [id, p] : pages_)
      if (p.last_used < frame_) old.emplace_back(p.last_used, id, std::string());
    std::sort(old.begin(), old.end());
    for (auto& [used, page, k] : old) {
      // Going down to three quarters, 9 MiB, leaves room so the next new raster does not bring on
      // another clearing at once. Four 4 MiB pages, if none was drawn this frame, go from 16 to 12
      // to 8 and stop.
      if (bytes_ <= kBudget * 3 / 4) break;
      if (page != 0)
        dropPage(page);
      else
        dropEntry(k);
    }
  }
  ++frame_;
}

}  // namespace sorvane
