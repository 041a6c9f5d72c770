// Textures of pictures: image resources loaded once per name (decoded ahead on worker threads when
// named before they are drawn, else read with SDL_image when first drawn), and engine Textures made
// at run time (downloaded images) uploaded once while they live. For the software renderer a large
// opaque picture decoded ahead (a background) is kept as its pixels, from which its scaled copy is
// made: a texture of its own size would cost a copy and its fresh memory, and is made only when
// something draws the picture otherwise.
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
  SDL_Texture* texture = nullptr;  // null while only the pixels are kept (ImageCache::texture)
  int width = 0, height = 0;
  // XRGB8888 rows of width of an opaque picture kept as pixels (ImageCache::texture).
  std::vector<Uint32> pixels;
  bool usable() const { return texture || !pixels.empty(); }  // false: it could not be read
};

class ImageCache {
 public:
  // keep_pixels: large opaque pictures decoded ahead are kept as pixels (the software renderer).
  explicit ImageCache(SDL_Renderer* renderer, bool keep_pixels = false)
      : renderer_(renderer), keep_pixels_(keep_pixels) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // "Art/heart" from the assets; null (logged once per name) when it cannot be read.
  const ImageTexture* byName(const std::string& name, Resources& resources, Log& log);
  // The picture when it is in the cache already; never reads it.
  const ImageTexture* cached(const std::string& name) const {
    auto it = named_.find(name);
    return it != named_.end() && it->second.image.usable() ? &it->second.image : nullptr;
  }
  // The picture's texture, made now from its pixels if it was kept as pixels; null when SDL
  // cannot make it.
  SDL_Texture* texture(const ImageTexture& image);
  // A picture that will be drawn soon: decoded on a worker from now (what cannot be decoded there
  // is left for byName, which logs what is wrong with it).
  void expect(const std::string& name, Resources& resources);
  // Makes textures of the pictures decoded ahead, for about budget_ms.
  void settle(double budget_ms);
  double waitedMs() const { return decoder_.waitedMs(); }  // in byName, for a worker's decode
  int pixelUploads() const { return pixel_uploads_; }      // textures made by texture() from pixels
  // A texture let go because a new Texture took its engine address goes into replaced, for the
  // caches of what was made from it (its successor may get the same SDL address).
  const ImageTexture* of(const std::shared_ptr<Texture>& texture,
                         std::vector<SDL_Texture*>* replaced = nullptr);
  // Lets go of textures whose engine Texture is gone, and over the budget of the least recently
  // drawn pictures by name (read again when next drawn); those go into gone (textures, and the
  // pixels of pictures kept as pixels), for the caches of what was made from them.
  void endFrame(std::vector<const void*>* gone = nullptr);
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

  SDL_Texture* upload(int w, int h, const std::vector<Uint32>& pixels, bool opaque);
  SDL_Texture* uploadRgba(const void* rgba, int w, int h, int pitch);
  void keep(const std::string& name, SDL_Surface* surface);  // takes the surface
  void keep(const std::string& name, int w, int h, std::vector<Uint32>&& pixels, bool opaque);
  void keep(const std::string& name, SDL_Texture* texture, int w, int h);

  static constexpr int kPixelsKeptFrom = 512 * 512;  // pixels of a picture kept as pixels

  SDL_Renderer* renderer_;
  bool keep_pixels_;
  std::map<std::string, Named> named_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  int pixel_uploads_ = 0;
  std::map<const Texture*, Uploaded> uploaded_;
  PictureDecoder decoder_;
};

}  // namespace sorvane
