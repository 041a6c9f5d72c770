#include "engine/platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace sorvane {

namespace {

// Everything that shapes the pixels but the size.
std::string familyOf(const std::string& text, const TextStyle& s) {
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

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
}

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
      const bool same_lines =
          (img.wrap_width == 0 && style.wrap_width == 0) ||
          std::fabs(img.wrap_width * k - style.wrap_width) <= 2 + 0.02f * style.wrap_width;
      if (same_lines) {
        near->second.last_used = frame_;
        *stretch = k;
        return &img;
      }
    }
  }
  if (it == entries_.end()) {
    Entry e;
    ++rasterised_;
    if (SDL_Surface* s = rasteriseText(fonts_, text, style)) {
      e.image.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.image.width = s->w;
      e.image.height = s->h;
      e.image.px = style.px;
      e.image.wrap_width = style.wrap_width;
      e.bytes = static_cast<size_t>(s->w) * s->h * 4;
      SDL_FreeSurface(s);
      if (e.image.texture) {
        SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.image.texture, SDL_ScaleModeLinear);
      }
    }
    bytes_ += e.bytes;
    it = entries_.emplace(key, e).first;  // failures are kept too, so they are not retried
    sizes_[family] = key;
    asked_.erase(key);
  }
  it->second.last_used = frame_;
  return it->second.image.texture ? &it->second.image : nullptr;
}

void TextCache::endFrame() {
  for (auto a = asked_.begin(); a != asked_.end();)
    a = a->second + 2 < frame_ ? asked_.erase(a) : std::next(a);
  if (bytes_ > kBudget) {
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [k, e] : entries_)
      if (e.last_used < frame_) old.emplace_back(e.last_used, k);
    std::sort(old.begin(), old.end());
    for (auto& [used, k] : old) {
      if (bytes_ <= kBudget * 3 / 4) break;
      auto it = entries_.find(k);
      if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
      bytes_ -= it->second.bytes;
      entries_.erase(it);
      for (auto f = sizes_.begin(); f != sizes_.end();)
        f = f->second == k ? sizes_.erase(f) : std::next(f);
    }
  }
  ++frame_;
}

}  // namespace sorvane
