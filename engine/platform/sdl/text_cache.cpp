#include "engine/platform/sdl/text_cache.h"

#include <algorithm>
#include <vector>

namespace sorvane {

namespace {

std::string keyOf(const std::string& text, const TextStyle& s) {
  std::string k = text;
  k += '\x1f';
  k += s.face.family;
  k += '\x1f';
  k += std::to_string(s.px) + ',' + std::to_string(s.wrap_width) + ',' +
       std::to_string(static_cast<int>(s.align)) + ',' + std::to_string(s.line_spacing) + ',' +
       std::to_string(s.tab_size) + (s.face.bold ? "b" : "") + (s.face.italic ? "i" : "") +
       (s.rich_text ? "r" : "");
  return k;
}

}  // namespace

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
}

const TextImage* TextCache::get(const std::string& text, const TextStyle& style) {
  if (text.empty() || style.px <= 0) return nullptr;
  const std::string key = keyOf(text, style);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    ++rasterised_;
    if (SDL_Surface* s = rasteriseText(fonts_, text, style)) {
      e.image.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.image.width = s->w;
      e.image.height = s->h;
      e.bytes = static_cast<size_t>(s->w) * s->h * 4;
      SDL_FreeSurface(s);
      if (e.image.texture) {
        SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.image.texture, SDL_ScaleModeLinear);
      }
    }
    bytes_ += e.bytes;
    it = entries_.emplace(key, e).first;  // failures are kept too, so they are not retried
  }
  it->second.last_used = frame_;
  return it->second.image.texture ? &it->second.image : nullptr;
}

void TextCache::endFrame() {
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
    }
  }
  ++frame_;
}

}  // namespace sorvane
