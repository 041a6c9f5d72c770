// Textures of pictures: the art's atlas pages (and pictures of a file of their own) loaded once
// per file (decoded ahead on the decode workers when a picture on them is named before it is
// drawn, else read with SDL_image when first drawn), each picture a rectangle of its page; and
// engine Textures made at run time (downloaded images) uploaded once while they live.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/geometry.h"
#include "engine/platform/sdl/picture_decoder.h"

namespace sorvane {

class Log;
class Resources;
struct Texture;

struct ImageTexture {
  SDL_Texture* texture = nullptr;  // null: it could not be read
  int width = 0, height = 0;       // the picture's, in pixels
  SDL_FRect uv{0, 0, 1, 1};        // the picture's rectangle in the texture, 0 to 1
};

// uv (0 to 1 over a picture, mirrored by a negative size) as coordinates in the picture's texture.
inline SDL_FRect within(const ImageTexture& picture, SDL_FRect uv) {
  return within(picture.uv, uv);
}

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
    auto it = pictures_.find(name);
    return it != pictures_.end() && it->second.image.texture ? &it->second.image : nullptr;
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
  // drawn pages and pictures by name (read again when next drawn).
  void endFrame();
  size_t bytes() const { return bytes_; }
  int released() const { return released_; }  // textures let go so far
  // Where an atlas page's texture has a white texel (a block of them put where no picture
  // lies, so shapes draw from the page between its pictures); false for any other texture.
  bool whiteOf(SDL_Texture* texture, SDL_FPoint* uv) const;

 private:
  struct Uploaded {
    std::weak_ptr<Texture> source;
    ImageTexture image;
  };
  struct Named {  // a page, or a picture's own file
    ImageTexture image;
    size_t bytes = 0;
    uint64_t last_used = 0;
    bool white_sought = false, white = false;
    SDL_FPoint white_uv{0, 0};
  };
  struct Picture {
    ImageTexture image;  // a rectangle of file's texture
    std::string file;    // the image name of its page, or its own
  };
  // Bytes of pages and pictures by name kept: a play screen draws from the title's page (its
  // background), the interface page and a patient's page or two, 23 to 31 MB as textures.
  static constexpr size_t kBudget = 32u << 20;

  void keep(const std::string& name, SDL_Surface* surface);  // takes the surface
  // The picture's file: its atlas page, else its own.
  static std::string fileOf(const std::string& name, Resources& resources);
  void putWhite(Named& page, const std::string& file, Resources& resources);

  SDL_Renderer* renderer_;
  std::map<std::string, Named> named_;       // by file
  std::map<std::string, Picture> pictures_;  // by picture name, while its file is kept
  size_t bytes_ = 0;
  int released_ = 0;
  uint64_t frame_ = 1;
  std::map<const Texture*, Uploaded> uploaded_;
  std::unique_ptr<PictureDecoder> decoder_;  // none till usePool
};

}  // namespace sorvane
