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

// A picture without a transparent pixel (a background) is kept without an alpha channel: the
// software renderer scales and copies such a texture faster, and its scaled copies need no look
// for transparent pixels. Pixels in ARGB8888.
void ImageCache::keep(const std::string& name, int w, int h, const std::vector<Uint32>& pixels,
                      bool opaque) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                        SDL_TEXTUREACCESS_STATIC, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  keep(name, t, w, h);
}

void ImageCache::keep(const std::string& name, SDL_Texture* texture, int w, int h) {
  Named named;
  named.image = {texture, texture ? w : 0, texture ? h : 0};
  if (texture) prepare(texture);
  named.bytes = static_cast<size_t>(named.image.width) * named.image.height * 4;
  named.last_used = frame_;
  bytes_ += named.bytes;
  named_[name] = named;
}

// An RGBA picture from SDL_image as the reader ahead would have made it, so a picture looks the
// same whichever of the two read it; other kinds of files as SDL_image gives them.
void ImageCache::keep(const std::string& name, SDL_Surface* s) {
  if (!s) return keep(name, nullptr, 0, 0);
  if (s->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(s)) {
    std::vector<Uint32> pixels(static_cast<size_t>(s->w) * s->h);
    if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), s->w * 4) == 0) {
      const bool opaque =
          std::all_of(pixels.begin(), pixels.end(), [](Uint32 p) { return (p >> 24) == 0xff; });
      const int w = s->w, h = s->h;
      SDL_FreeSurface(s);
      return keep(name, w, h, pixels, opaque);
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  keep(name, t, w, h);
}

const ImageTexture* ImageCache::byName(const std::string& name, Resources& resources, Log& log) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    const std::string path = resources.imagePath(name);
    bool kept = false;
    if (reading_ && reading_name_ == name) {
      // Read ahead in part: the rest now.
      while (reading_->step(size_t{1} << 20) == SlicedPng::State::Reading) {
      }
      if (reading_->state() == SlicedPng::State::Done) {
        keep(name, reading_->width(), reading_->height(), reading_->take(), reading_->opaque());
        kept = true;
      }
      reading_.reset();
    }
    if (!kept) keep(name, path.empty() ? nullptr : IMG_Load(path.c_str()));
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
  auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / per_ms; };
  if (!reading_ || reading_name_ != name) {
    const std::string path = resources.imagePath(name);
    if (path.empty()) return false;
    reading_ = std::make_unique<SlicedPng>(path);
    reading_name_ = name;
  }
  // Small slices, so the budget is overrun by little.
  constexpr size_t kSlice = 2048;
  SlicedPng::State state = reading_->state();
  while (state == SlicedPng::State::Reading && spent() < budget_ms) state = reading_->step(kSlice);
  if (state == SlicedPng::State::Reading) return true;
  if (state == SlicedPng::State::Done) {
    // Making the texture copies every pixel: a frame of its own unless the budget has room.
    const double copy_ms = static_cast<double>(reading_->width()) * reading_->height() * 1e-6;
    if (spent() + copy_ms > budget_ms && spent() > 0.1) return true;
    keep(name, reading_->width(), reading_->height(), reading_->take(), reading_->opaque());
  }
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
