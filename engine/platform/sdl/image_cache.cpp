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

const ImageTexture* ImageCache::byName(const std::string& name, Resources& resources, Log& log) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    Named named;
    ImageTexture& img = named.image;
    const std::string path = resources.imagePath(name);
    SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (s) {
      img.texture = SDL_CreateTextureFromSurface(renderer_, s);
      img.width = s->w;
      img.height = s->h;
      SDL_FreeSurface(s);
      if (img.texture) prepare(img.texture);
    }
    if (!img.texture)
      log.warning("image \"" + name + "\" cannot be read" +
                  (path.empty() ? "" : " (" + path + ")"));
    named.bytes = static_cast<size_t>(img.width) * img.height * 4;
    bytes_ += named.bytes;
    it = named_.emplace(name, named).first;
  }
  it->second.last_used = frame_;
  return it->second.image.texture ? &it->second.image : nullptr;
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
