// Textures of pictures: image resources loaded once per name (decoded ahead on the decode workers
// when named before they are drawn, else read with SDL_image when first drawn), and engine
// Textures made at run time (downloaded images) uploaded once while they live.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/picture_decoder.h"

namespace sorvane {

class Log;
class Resources;
struct Texture;

struct ImageTexture {
  SDL_Texture* texture = nullptr;  // null: it could not be read
  int width = 0, height = 0;
};

class ImageCache {
 public:
  explicit ImageCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // "Art/heart" from the assets; null (logged once per name) when it cannot be read.
  const ImageTexture* byName(const std::string& name, Resources& resources, Log& log);
  // The picture when it is in the cache already; never reads it.
  const ImageTexture* cached(const std::string& name) const {
    auto it = named_.find(name);
    return it != named_.end() && it->second.image.texture ? &it->second.image : nullptr;
  }
  // Pictures named ahead are decoded on this pool's workers from now on.
  void usePool(const std::shared_ptr<DecodePool>& pool) {
    if (!decoder_ && pool) decoder_ = std::make_unique<PictureDecoder>(pool);
  }
  // A picture that will be drawn soon: decoded on a worker from now (what cannot be decoded there
  // is left for byName, which logs what is wrong with it).
  void expect(const std::string& name, Resources& resources);
  // Makes textures of the pictures decoded ahead, for about budget_ms.
  void settle(double budget_ms);
  double waitedMs() const {
    return decoder_ ? decoder_->waitedMs() : 0;
  }  // in byName, for a worker's decode
  const ImageTexture* of(const std::shared_ptr<Texture>& texture);
  // Lets go of textures whose engine Texture is gone, and over the budget of the least recently
  // drawn pictures by name (read again when next drawn).
  void endFrame();
  size_t bytes() const { return bytes_; }

 private:
  struct Uploaded {
    std::weak_ptr<Texture> source;
    ImageTexture image;
  };
  struct Named {
    ImageTexture image;
    size_t bytes = 0;
    uint64_t last_used = 0;
  };
  static constexpr size_t kBudget = 24u << 20;  // bytes of pictures by name kept

  void keep(const std::string& name, SDL_Surface* surface);  // takes the surface

  SDL_Renderer* renderer_;
  std::map<std::string, Named> named_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  std::map<const Texture*, Uploaded> uploaded_;
  std::unique_ptr<PictureDecoder> decoder_;  // none till usePool
};

}  // namespace sorvane
