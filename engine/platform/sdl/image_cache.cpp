/*
 * Turns image files and run-time pixel buffers into SDL textures and destroys them by age or when
 * their source dies. A picture name resolves to a file, the file to one texture in named_, and
 * pictures_ keeps a copied handle with the picture's rectangle, so a page and its pictures must go
 * together. expect queues a decode, settle uploads finished ones within a time budget, and byName
 * loads what is still missing. endFrame drops dead or surplus textures and advances frame_, the
 * clock behind last_used, so it belongs after the frame's drawing.
 */
#include "engine/platform/sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace sorvane {

namespace {

// Null when SDL cannot create the texture; either way the surface stays the caller's to free.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

}  // namespace

// renderer_ must still exist here, since SDL_DestroyRenderer frees its textures itself. pictures_
// holds copies of the handles in named_, so walking it too would destroy them twice.
ImageCache::~ImageCache() {
  for (auto& [k, v] : named_)
    if (v.image.texture) SDL_DestroyTexture(v.image.texture);
  for (auto& [k, v] : uploaded_)
    if (v.image.texture) SDL_DestroyTexture(v.image.texture);
}

// Callers first check that named_ has no such entry: overwriting one would lose its texture and
// count its bytes twice. A null surface still leaves an entry, with no texture and 0 bytes, so the
// file is not read again for the next picture on it.
void ImageCache::keep(const std::string& name, SDL_Surface* s) {
  Named named;
  if (s) {
    named.image.texture = upload(renderer_, s);
    named.image.width = named.image.texture ? s->w : 0;
    named.image.height = named.image.texture ? s->h : 0;
    SDL_FreeSurface(s);
  }
  // Four bytes a texel: a 1024 x 1024 page counts 4,194,304 bytes, an eighth of kBudget.
  named.bytes = static_cast<size_t>(named.image.width) * named.image.height * 4;
  named.last_used = frame_;
  bytes_ += named.bytes;
  named_[name] = named;
}

std::string ImageCache::fileOf(const std::string& name, Resources& resources) {
  const AtlasPlace* place = resources.atlasPlace(name);
  return place ? place->page : name;
}

namespace {

// A 3x3 block of a w x h page clear of every picture and the edge pixels repeated around it, or
// {-1, -1} when the page has none.
SDL_Point freeBlock(const std::vector<AtlasPlace>& places, int w, int h) {
  constexpr int kSide = 3;
  // Each picture is grown by one pixel on every side. With x = 10 and w = 20 it takes up 9 to 30,
  // so a block beside it may start at 31, or at 6, ending on 8.
  auto clear = [&](int x, int y) {
    if (x < 0 || y < 0 || x + kSide > w || y + kSide > h) return false;
    for (const AtlasPlace& p : places)
      if (x < p.x + p.w + 1 && p.x - 1 < x + kSide && y < p.y + p.h + 1 && p.y - 1 < y + kSide)
        return false;
    return true;
  };
  // The page's corners come first, then spots just past each picture's edge ring. A picture at y =
  // 0 yields a candidate at y = -1, which clear turns down.
  std::vector<SDL_Point> tries{{w - kSide, h - kSide}, {w - kSide, 0}, {0, h - kSide}, {0, 0}};
  for (const AtlasPlace& p : places) {
    tries.push_back({p.x + p.w + 1, p.y - 1});
    tries.push_back({p.x - 1, p.y + p.h + 1});
    tries.push_back({p.x + p.w + 1, p.y + p.h + 1});
  }
  for (SDL_Point t : tries)
    if (clear(t.x, t.y)) return t;
  return {-1, -1};
}

}  // namespace

void ImageCache::putWhite(Named& page, const std::string& file, Resources& resources) {
  // Set before anything can fail, so a page with no room or an unsuitable format is tried once
  // while it is kept.
  page.white_sought = true;
  Uint32 format = 0;
  if (SDL_QueryTexture(page.image.texture, &format, nullptr, nullptr, nullptr) != 0 ||
      SDL_BYTESPERPIXEL(format) != 4)
    return;
  const SDL_Point at =
      freeBlock(resources.atlasPlacesOn(file), page.image.width, page.image.height);
  if (at.x < 0) return;
  // All bits set is opaque white in whichever order the channels lie, so the check above needs the
  // texel's size and not its exact format.
  const Uint32 white[9] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  const SDL_Rect r{at.x, at.y, 3, 3};
  if (SDL_UpdateTexture(page.image.texture, &r, white, 3 * 4) != 0) return;
  page.white = true;
  // The middle texel's centre: filtered or not, only white is sampled there.
  page.white_uv = {(at.x + 1.5f) / page.image.width, (at.y + 1.5f) / page.image.height};
}

// Leaves uv untouched when it returns false.
bool ImageCache::whiteOf(SDL_Texture* texture, SDL_FPoint* uv) const {
  for (const auto& [file, n] : named_)
    if (n.image.texture == texture) {
      if (n.white) *uv = n.white_uv;
      return n.white;
    }
  return false;
}

// The result points into pictures_, whose nodes stay put while others are added. endFrame may
// erase it, so ask again each frame instead of storing the pointer.
const ImageTexture* ImageCache::byName(const std::string& name, Resources& resources, Log& log) {
  if (auto p = pictures_.find(name); p != pictures_.end()) {
    // Age is kept per file, so drawing one picture keeps its whole page from being let go.
    if (auto f = named_.find(p->second.file); f != named_.end()) f->second.last_used = frame_;
    return p->second.image.texture ? &p->second.image : nullptr;
  }
  const AtlasPlace* place = resources.atlasPlace(name);
  const std::string file = place ? place->page : name;
  auto it = named_.find(file);
  const std::string path = resources.imagePath(file);
  if (it == named_.end()) {
    // A decode already asked for is used before the disk is read; when it gives no surface, the
    // file is loaded here.
    SDL_Surface* s = decoder_ && decoder_->has(file) ? decoder_->take(file) : nullptr;
    if (!s && !path.empty()) s = IMG_Load(path.c_str());
    keep(file, s);
    it = named_.find(file);
  }
  it->second.last_used = frame_;
  const ImageTexture& whole = it->second.image;
  Picture picture{whole, file};
  // Without a place the picture is the whole file, with the size and uv copied from it.
  if (whole.texture && place) {
    // A rectangle outside its page is a manifest out of step with its pages: nothing is drawn.
    const bool inside = place->x + place->w <= whole.width && place->y + place->h <= whole.height;
    picture.image.texture = inside ? whole.texture : nullptr;
    picture.image.width = place->w;
    picture.image.height = place->h;
    picture.image.uv = texelRect(place->x, place->y, place->w, place->h, whole.width, whole.height);
    if (inside && !it->second.white_sought) putWhite(it->second, file, resources);
  }
  if (!picture.image.texture)
    log.warning("image \"" + name + "\" cannot be read" +
                (path.empty()     ? ""
                 : !whole.texture ? " (" + path + ")"
                                  : " (its place is outside " + path + ")"));
  const Picture& kept = pictures_[name] = std::move(picture);
  return kept.image.texture ? &kept.image : nullptr;
}

void ImageCache::expect(const std::string& name, Resources& resources) {
  const std::string file = fileOf(name, resources);
  // Soon to be drawn is as good as drawn: it is not the one to let go over the budget.
  if (auto it = named_.find(file); it != named_.end()) {
    it->second.last_used = frame_;
    return;
  }
  // Many pictures share a page, so a file the decoder already has is not requested again.
  if (!decoder_ || decoder_->has(file)) return;
  const std::string path = resources.imagePath(file);
  if (!path.empty()) decoder_->request(file, path);
}

void ImageCache::settle(double budget_ms) {
  if (!decoder_) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  std::string name;
  for (;;) {
    // Checked before each picture, so the last upload may run past the budget, and a budget of 0
    // uploads nothing.
    const double left =
        budget_ms - static_cast<double>(SDL_GetPerformanceCounter() - start) / per_ms;
    SDL_Surface* s = nullptr;
    if (left <= 0 || !decoder_->takeFinished(name, s)) return;
    // Unreadable: left for byName, which says what is wrong with it.
    if (s && !named_.count(name))
      keep(name, s);
    else if (s)
      SDL_FreeSurface(s);
  }
}

const ImageTexture* ImageCache::of(const std::shared_ptr<Texture>& texture) {
  // The upload below reads width * height * 4 bytes straight from the buffer, so a 2 x 2 Texture
  // must hold exactly 16.
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() != static_cast<size_t>(texture->width) * texture->height * 4)
    return nullptr;
  auto it = uploaded_.find(texture.get());
  // A new Texture at the address of one that died is not the same picture.
  if (it != uploaded_.end() && it->second.source.lock() != texture) {
    if (it->second.image.texture) {
      SDL_DestroyTexture(it->second.image.texture);
      ++released_;
    }
    uploaded_.erase(it);
    it = uploaded_.end();
  }
  if (it == uploaded_.end()) {
    Uploaded u;
    u.source = texture;
    u.image.width = texture->width;
    u.image.height = texture->height;
    // The surface borrows the Texture's own bytes; freeing it leaves them alone, and the upload
    // has copied them by then.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(texture->rgba.data(), texture->width,
                                                            texture->height, 32, texture->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32)) {
      u.image.texture = upload(renderer_, s);
      SDL_FreeSurface(s);
    }
    it = uploaded_.emplace(texture.get(), u).first;
  }
  return it->second.image.texture ? &it->second.image : nullptr;
}

void ImageCache::endFrame() {
  for (auto it = uploaded_.begin(); it != uploaded_.end();) {
    if (it->second.source.expired()) {
      if (it->second.image.texture) {
        SDL_DestroyTexture(it->second.image.texture);
        ++released_;
      }
      it = uploaded_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ > kBudget) {
    // Pages used in this frame are spared even when they alone exceed the budget. Failed entries
    // stay too: they take no bytes and keep the failure remembered.
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [name, n] : named_)
      if (n.last_used < frame_ && n.image.texture) old.emplace_back(n.last_used, name);
    std::sort(old.begin(), old.end());
    for (const auto& entry : old) {
      // Stopping at three quarters (24 MB of the 32) leaves room for new pages before the next
      // clearing.
      if (bytes_ <= kBudget * 3 / 4) break;
      // Refers to the copy in old, not to the map's key, so it outlives the erase below.
      const std::string& name = entry.second;
      auto it = named_.find(name);
      SDL_DestroyTexture(it->second.image.texture);
      ++released_;
      bytes_ -= it->second.bytes;
      named_.erase(it);
      // These entries hold the handle just destroyed; left in place, byName and cached would hand
      // it out.
      std::erase_if(pictures_, [&](const auto& p) { return p.second.file == name; });
    }
  }
  ++frame_;
}

}  // namespace sorvane
