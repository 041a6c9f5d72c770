#include "engine/platform/sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace sorvane {

namespace {

void prepare(SDL_Texture* t) {
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

}  // namespace

ImageCache::~ImageCache() {
  for (auto& [k, v] : named_)
    if (v.image.texture) SDL_DestroyTexture(v.image.texture);
  for (auto& [k, v] : uploaded_)
    if (v.image.texture) SDL_DestroyTexture(v.image.texture);
}

void ImageCache::keep(const std::string& name, SDL_Surface* s) {
  Named named;
  ImageTexture& img = named.image;
  if (s) {
    img.texture = SDL_CreateTextureFromSurface(renderer_, s);
    img.width = s->w;
    img.height = s->h;
    SDL_FreeSurface(s);
    if (img.texture) prepare(img.texture);
  }
  named.bytes = static_cast<size_t>(img.width) * img.height * 4;
  named.last_used = frame_;
  bytes_ += named.bytes;
  named_[name] = named;
}

const ImageTexture* ImageCache::byName(const std::string& name, Resources& resources, Log& log) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    const std::string path = resources.imagePath(name);
    SDL_Surface* s = nullptr;
    if (reading_ && reading_name_ == name) {
      // Read ahead in part: the rest now.
      while (reading_->step(size_t{1} << 20) == SlicedPng::State::Reading) {
      }
      s = reading_->take();
      reading_.reset();
    }
    if (!s && !path.empty()) s = IMG_Load(path.c_str());
    keep(name, s);
    it = named_.find(name);
    if (!it->second.image.texture)
      log.warning("image \"" + name + "\" cannot be read" +
                  (path.empty() ? "" : " (" + path + ")"));
  }
  it->second.last_used = frame_;
  return it->second.image.texture ? &it->second.image : nullptr;
}

bool ImageCache::warm(const std::string& name, Resources& resources, double budget_ms) {
  if (named_.count(name)) return false;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  if (!reading_ || reading_name_ != name) {
    const std::string path = resources.imagePath(name);
    if (path.empty()) return false;
    reading_ = std::make_unique<SlicedPng>(path);
    reading_name_ = name;
  }
  // Small slices, so the budget is overrun by little.
  constexpr size_t kSlice = 2048;
  SlicedPng::State state = reading_->state();
  while (state == SlicedPng::State::Reading &&
         static_cast<double>(SDL_GetPerformanceCounter() - start) < budget_ms * per_ms)
    state = reading_->step(kSlice);
  if (state == SlicedPng::State::Reading) return true;
  if (state == SlicedPng::State::Done) keep(name, reading_->take());
  reading_.reset();  // what cannot be read here is left for byName
  return false;
}

const ImageTexture* ImageCache::of(const std::shared_ptr<Texture>& texture,
                                   std::vector<SDL_Texture*>* replaced) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() != static_cast<size_t>(texture->width) * texture->height * 4)
    return nullptr;
  auto it = uploaded_.find(texture.get());
  // A new Texture at the address of one that died is not the same picture.
  if (it != uploaded_.end() && it->second.source.lock() != texture) {
    if (replaced) replaced->push_back(it->second.image.texture);
    if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
    uploaded_.erase(it);
    it = uploaded_.end();
  }
  if (it == uploaded_.end()) {
    Uploaded u;
    u.source = texture;
    u.image.width = texture->width;
    u.image.height = texture->height;
    u.image.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        texture->width, texture->height);
    if (u.image.texture) {
      SDL_UpdateTexture(u.image.texture, nullptr, texture->rgba.data(), texture->width * 4);
      prepare(u.image.texture);
    }
    it = uploaded_.emplace(texture.get(), u).first;
  }
  return it->second.image.texture ? &it->second.image : nullptr;
}

void ImageCache::endFrame(std::vector<SDL_Texture*>* gone) {
  for (auto it = uploaded_.begin(); it != uploaded_.end();) {
    if (it->second.source.expired()) {
      if (gone) gone->push_back(it->second.image.texture);
      if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
      it = uploaded_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ > kBudget) {
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [name, n] : named_)
      if (n.last_used < frame_ && n.image.texture) old.emplace_back(n.last_used, name);
    std::sort(old.begin(), old.end());
    for (auto& [used, name] : old) {
      if (bytes_ <= kBudget * 3 / 4) break;
      auto it = named_.find(name);
      if (gone) gone->push_back(it->second.image.texture);
      SDL_DestroyTexture(it->second.image.texture);
      bytes_ -= it->second.bytes;
      named_.erase(it);
    }
  }
  ++frame_;
}

}  // namespace sorvane
