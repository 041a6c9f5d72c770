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
// for transparent pixels. Pixels in ARGB8888; null when SDL cannot make it.
SDL_Texture* ImageCache::upload(int w, int h, const std::vector<Uint32>& pixels, bool opaque) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                        SDL_TEXTUREACCESS_STATIC, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  if (t) prepare(t);
  return t;
}

// RGBA bytes (rows pitch bytes apart) in the way every picture is kept (as upload() keeps them),
// converted straight into the texture's own pixels: no buffer in between to fill and free.
SDL_Texture* ImageCache::uploadRgba(const void* rgba, int w, int h, int pitch) {
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba) + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x)
      if (row[4 * x + 3] != 0xff) {
        opaque = false;
        break;
      }
  }
  const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!t) return nullptr;
  void* pixels = nullptr;
  int to_pitch = 0;
  const bool ok =
      SDL_LockTexture(t, nullptr, &pixels, &to_pitch) == 0 &&
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, pixels, to_pitch) == 0;
  if (pixels) SDL_UnlockTexture(t);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  prepare(t);
  return t;
}

void ImageCache::keep(const std::string& name, int w, int h, std::vector<Uint32>&& pixels,
                      bool opaque) {
  if (!keep_pixels_ || !opaque || w * h < kPixelsKeptFrom ||
      pixels.size() != static_cast<size_t>(w) * h)
    return keep(name, upload(w, h, pixels, opaque), w, h);
  Named named;
  named.image.width = w;
  named.image.height = h;
  named.image.pixels = std::move(pixels);
  named.bytes = static_cast<size_t>(w) * h * 4;
  named.last_used = frame_;
  bytes_ += named.bytes;
  named_[name] = std::move(named);
}

SDL_Texture* ImageCache::texture(const ImageTexture& image) {
  if (image.texture || image.pixels.empty()) return image.texture;
  // An entry of named_, which this cache owns. The pixels stay: copies made from them are known
  // by their address until the picture goes.
  auto& kept = const_cast<ImageTexture&>(image);
  kept.texture = upload(image.width, image.height, image.pixels, true);
  pixel_uploads_ += kept.texture ? 1 : 0;
  return kept.texture;
}

void ImageCache::keep(const std::string& name, SDL_Texture* texture, int w, int h) {
  Named named;
  named.image.texture = texture;
  named.image.width = texture ? w : 0;
  named.image.height = texture ? h : 0;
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
    if (SDL_Texture* t = uploadRgba(s->pixels, s->w, s->h, s->pitch)) {
      const int w = s->w, h = s->h;
      SDL_FreeSurface(s);
      return keep(name, t, w, h);
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  if (t) prepare(t);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  keep(name, t, w, h);
}

const ImageTexture* ImageCache::byName(const std::string& name, Resources& resources, Log& log) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    const std::string path = resources.imagePath(name);
    bool kept = false;
    if (decoder_.has(name)) {
      DecodedPicture p = decoder_.take(name);
      if (p.ok) {
        keep(name, p.width, p.height, std::move(p.pixels), p.opaque);
        kept = true;
      }
    }
    if (!kept) keep(name, path.empty() ? nullptr : IMG_Load(path.c_str()));
    it = named_.find(name);
    if (!it->second.image.usable())
      log.warning("image \"" + name + "\" cannot be read" +
                  (path.empty() ? "" : " (" + path + ")"));
  }
  it->second.last_used = frame_;
  return it->second.image.usable() ? &it->second.image : nullptr;
}

void ImageCache::expect(const std::string& name, Resources& resources) {
  // Soon to be drawn is as good as drawn: it is not the one to let go over the budget.
  if (auto it = named_.find(name); it != named_.end()) {
    it->second.last_used = frame_;
    return;
  }
  if (decoder_.has(name)) return;
  const std::string path = resources.imagePath(name);
  if (!path.empty()) decoder_.request(name, path);
}

void ImageCache::settle(double budget_ms) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  std::string name;
  DecodedPicture p;
  for (;;) {
    const double left =
        budget_ms - static_cast<double>(SDL_GetPerformanceCounter() - start) / per_ms;
    if (left <= 0 || !decoder_.takeFinished(name, p, left)) return;
    // Not ok: left for byName, which reads it the other way or says what is wrong with it.
    if (p.ok && !named_.count(name)) keep(name, p.width, p.height, std::move(p.pixels), p.opaque);
  }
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
    // In the renderer's own order (and without alpha when it has none), as pictures by name are:
    // the software renderer then scales and copies it without converting every pixel.
    u.image.texture =
        uploadRgba(texture->rgba.data(), texture->width, texture->height, texture->width * 4);
    it = uploaded_.emplace(texture.get(), u).first;
  }
  return it->second.image.texture ? &it->second.image : nullptr;
}

void ImageCache::endFrame(std::vector<const void*>* gone) {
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
      if (n.last_used < frame_ && n.image.usable()) old.emplace_back(n.last_used, name);
    std::sort(old.begin(), old.end());
    for (auto& [used, name] : old) {
      if (bytes_ <= kBudget * 3 / 4) break;
      auto it = named_.find(name);
      if (gone) {
        if (it->second.image.texture) gone->push_back(it->second.image.texture);
        if (!it->second.image.pixels.empty()) gone->push_back(it->second.image.pixels.data());
      }
      if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
      bytes_ -= it->second.bytes;
      named_.erase(it);
    }
  }
  ++frame_;
}

}  // namespace sorvane
