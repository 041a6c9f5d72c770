// Textures of pictures: image resources loaded with SDL_image once per name, and engine Textures
// made at run time (downloaded images) uploaded once while they live.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

namespace sorvane {

class Log;
class Resources;
struct Texture;

struct ImageTexture {
  SDL_Texture* texture = nullptr;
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
  const ImageTexture* of(const std::shared_ptr<Texture>& texture);
  void endFrame();  // lets go of textures whose engine Texture is gone

 private:
  struct Uploaded {
    std::weak_ptr<Texture> source;
    ImageTexture image;
  };
  SDL_Renderer* renderer_;
  std::map<std::string, ImageTexture> named_;
  std::map<const Texture*, Uploaded> uploaded_;
};

}  // namespace sorvane
