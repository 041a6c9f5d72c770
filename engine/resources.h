// Files under the assets folder by resource name: text resources ("Datas/QAJson"), templates
// ("Prefabs/prefabPlayBase"), clips, the style palette, audio and image paths. Parsed files are
// cached, so a template is read once however often it is instantiated.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/value.h"

namespace sorvane {

class Log;
class DecodePool;
class ResourcePrefetch;
struct Clip;

// One object of a template or scene file, ready to build.
struct TemplateNode {
  std::string name;
  bool active = true;
  Vec3 position{};
  Vec3 scale{1, 1, 1};
  bool dontDestroy = false;
  bool hidden = false;
  std::string templateRef;  // build this template here, then apply the overrides
  std::vector<std::pair<std::string, Value>> components;  // type name, settings
  std::vector<std::pair<std::string, Value>> overrides;   // path, {type: settings}
  std::vector<TemplateNode> children;
  bool hasName = false, hasPosition = false, hasScale = false, hasActive = false;
};

// Where a picture lies in an atlas page (Art/manifest): the page's image name ("Art/Atlas/ui")
// and the picture's rectangle in it, in pixels.
struct AtlasPlace {
  std::string page;
  int x = 0, y = 0, w = 0, h = 0;
};

class Resources {
 public:
  // pool: where templates are parsed ahead (none: a pool of one worker of its own, made when
  // first wanted).
  Resources(std::string assets_dir, Log& log, std::shared_ptr<DecodePool> pool = nullptr);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::string& assetsDir() const { return dir_; }
  std::optional<std::string> loadText(std::string_view name);    // name.json, then name.txt, name
  std::shared_ptr<const Value> loadJson(std::string_view name);  // cached; null when unreadable
  std::shared_ptr<const TemplateNode> loadTemplate(std::string_view name);  // null when unusable
  // Templates soon to be built: their files (and those of the templates they name) are read and
  // parsed on a thread of their own from now, so loadTemplate finds them ready. Warnings about
  // them come when they are loaded, as without it.
  void prefetchTemplates(const std::vector<std::string>& names);
  std::shared_ptr<const Clip> loadClip(std::string_view name);
  std::string audioPath(std::string_view name) const;    // "Audio/se0" -> .../Audio/se0.ogg
  std::string imagePath(std::string_view name) const;    // "Art/heart" -> .../Art/heart.png
  bool paletteColor(std::string_view name, Color& out);  // from "Style/palette"
  // "Art/UI/heart" in its atlas page, from the art manifest; null when the manifest does not
  // place it (a picture of its own file, as a test's or a modder's pictures are).
  const AtlasPlace* atlasPlace(std::string_view name);
  // Every place the manifest puts on this page ("Art/Atlas/ui").
  std::vector<AtlasPlace> atlasPlacesOn(std::string_view page);

  static bool safeName(std::string_view name);  // no absolute paths, no "..", no NUL
  // The text of a resource under dir (name.json, then name.txt, name); none when the name is
  // unsafe or no such file can be read.
  static std::optional<std::string> readResource(const std::string& dir, std::string_view name);
  static std::optional<TemplateNode> parseNode(const Value& v, Log& log, const std::string& where,
                                               int depth = 0);

 private:
  // Read and parsed, with a warning when it cannot be; not kept. Templates and clips keep only
  // what they are parsed into.
  std::shared_ptr<const Value> readJson(std::string_view name);

  std::string dir_;
  Log& log_;
  std::map<std::string, std::shared_ptr<const Value>, std::less<>> json_;
  std::map<std::string, std::shared_ptr<const TemplateNode>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
  std::map<std::string, Color, std::less<>> palette_;
  bool palette_loaded_ = false;
  std::map<std::string, AtlasPlace, std::less<>> atlas_;  // by image name
  bool atlas_loaded_ = false;
  std::shared_ptr<DecodePool> pool_;
  std::unique_ptr<ResourcePrefetch> prefetch_;
};

}  // namespace sorvane
