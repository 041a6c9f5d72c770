/*
 * Turns resource names into files under one assets folder and caches what is parsed from them.
 * loadJson, loadTemplate and loadClip all go through readJson, which uses a prefetched result when
 * there is one and reads the disk otherwise; each then keeps its own cache, with null for a
 * failure, so a bad file is read and warned about once per cache. The palette and the art manifest
 * are read at their first lookup. The caches have no lock, so calls on one object must not overlap
 * between threads.
 */
#include "engine/resources.h"

#include <cstdio>

#include "engine/clip.h"
#include "engine/decode_pool.h"
#include "engine/log.h"
#include "engine/resource_prefetch.h"
#include "engine/settings.h"

namespace sorvane {

namespace {

constexpr int kMaxTemplateDepth = 48;
// 16 MiB, or 16777216 bytes; a file of exactly this size is still accepted.
constexpr size_t kMaxResourceBytes = 16u << 20;

std::optional<std::string> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string s;
  char chunk[16384];
  size_t n = 0;
  // Read at most one byte past the cap, so an oversized file is refused without reading it all.
  while (s.size() <= kMaxResourceBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    s.append(chunk, n);
  // fread returns 0 both at the end and on an error, so without this check a cut-off file would
  // pass for a whole one. An empty file is a success and gives an empty string.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || s.size() > kMaxResourceBytes) return std::nullopt;
  return s;
}

}  // namespace

Resources::Resources(std::string assets_dir, Log& log, std::shared_ptr<DecodePool> pool)
    : dir_(std::move(assets_dir)), log_(log), pool_(std::move(pool)) {}

// Defined here because the header only declares ResourcePrefetch, and unique_ptr needs the
// complete type to delete it.
Resources::~Resources() = default;

void Resources::prefetchTemplates(const std::vector<std::string>& names) {
  // The browser's pool has no threads: its jobs wait for the page to run them between its tasks
  // (web_window.cpp), or for the template's first use, which then reads it itself.
#ifndef __EMSCRIPTEN__
  if (!pool_) pool_ = std::make_shared<DecodePool>(1);
#else
  if (!pool_) return;
#endif
  if (!prefetch_) prefetch_ = std::make_unique<ResourcePrefetch>(dir_, pool_);
  // Names already in templates_, failed ones included, are skipped: loadTemplate answers them from
  // its cache and would never take the prefetched result.
  for (const std::string& name : names)
    if (!templates_.count(name)) prefetch_->request(name);
}

bool Resources::safeName(std::string_view name) {
  // A NUL would end the path early at fopen and cut off the extension added after it.
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // Only a whole part equal to ".." is refused: "a/../b" fails at its second part, while "a..b"
  // passes. With no slash left, end is the name's size, so start moves past it and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Resources::loadText(std::string_view name) {
  if (!safeName(name)) {
    log_.warning("resource name refused: \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  return readResource(dir_, name);
}

std::optional<std::string> Resources::readResource(const std::string& dir, std::string_view name) {
  if (!safeName(name)) return std::nullopt;
  const std::string base = dir + "/" + std::string(name);
  // The first file that can be read wins, and one that cannot falls through to the next. The empty
  // extension lets a name carry its own: "a.csv" is tried as a.csv.json, a.csv.txt, then a.csv.
  for (const char* ext : {".json", ".txt", ""})
    if (auto s = readFile(base + ext)) return s;
  return std::nullopt;
}

std::shared_ptr<const Value> Resources::loadJson(std::string_view name) {
  if (auto it = json_.find(name); it != json_.end()) return it->second;
  return json_[std::string(name)] = readJson(name);
}

std::shared_ptr<const Value> Resources::readJson(std::string_view name) {
  std::shared_ptr<const Value> result;
  // This may block while a worker finishes the file. An unsafe name is never queued, so it goes on
  // to loadText, which logs the refusal.
  if (auto ready = prefetch_ ? prefetch_->take(name) : std::nullopt) {
    // Read ahead: the same outcome, said now, as if read here.
    if (ready->value)
      result = ready->value;
    else if (ready->found)
      log_.warning("resource \"" + std::string(name) + "\" is not valid JSON: " + ready->error);
    else
      log_.warning("resource \"" + std::string(name) + "\" not found under " + dir_);
  } else if (auto text = loadText(name)) {
    auto parsed = parseJson(*text);
    if (parsed.value) {
      result = std::make_shared<const Value>(std::move(*parsed.value));
    } else {
      log_.warning("resource \"" + std::string(name) + "\" is not valid JSON: " + parsed.error);
    }
  } else {
    log_.warning("resource \"" + std::string(name) + "\" not found under " + dir_);
  }
  return result;
}

// Builds a node and, by recursion, its children. A bad entry is dropped with a warning and its
// siblings are kept. The has flags tell a field written in the file from one left at its default.
// where is passed down unchanged, so warnings at any depth name the same source.
std::optional<TemplateNode> Resources::parseNode(const Value& v, Log& log, const std::string& where,
                                                 int depth) {
  if (!v.isObject()) {
    log.warning("template " + where + ": an object entry is not a JSON object");
    return std::nullopt;
  }
  if (depth > kMaxTemplateDepth) {
    log.warning("template " + where + ": objects nested too deep");
    return std::nullopt;
  }
  TemplateNode n;
  if (auto* name = v.find("name"); name && name->isString()) {
    n.name = name->asString();
    n.hasName = true;
  }
  if (auto* a = v.find("active"); a && a->isBool()) {
    n.active = a->asBool();
    n.hasActive = true;
  }
  if (auto* p = v.find("position")) {
    n.position = readVec3(*p, n.position);
    n.hasPosition = true;
  }
  if (auto* s = v.find("scale")) {
    // A single number scales x and y only: 2 gives {2, 2, 1}.
    n.scale = s->isNumber()
                  ? Vec3{static_cast<float>(s->asNumber()), static_cast<float>(s->asNumber()), 1}
                  : readVec3(*s, n.scale);
    n.hasScale = true;
  }
  n.dontDestroy = v["dontDestroy"].asBool(false);
  n.hidden = v["hidden"].asBool(false);
  n.templateRef = v["template"].asString();
  for (const auto& c : v["components"].items()) {
    const std::string& type = c["type"].asString();
    if (type.empty()) {
      log.warning("template " + where + ": a component without \"type\" on \"" + n.name + "\"");
      continue;
    }
    n.components.emplace_back(type, c);
  }
  for (const auto& [path, o] : v["overrides"].members()) n.overrides.emplace_back(path, o);
  for (const auto& ch : v["children"].items()) {
    auto child = parseNode(ch, log, where, depth + 1);
    if (child) n.children.push_back(std::move(*child));
  }
  return n;
}

std::shared_ptr<const TemplateNode> Resources::loadTemplate(std::string_view name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  std::shared_ptr<const TemplateNode> result;
  if (auto doc = readJson(name)) {
    // A template file is one object tree; its root takes the template's own name.
    const Value& root = doc->has("root") ? (*doc)["root"] : *doc;
    // The last part of the resource name replaces a "name" in the file: "Prefabs/ui/Button"
    // becomes "Button", and a name without a slash is used whole.
    if (auto node = parseNode(root, log_, std::string(name))) {
      std::string_view base =
          name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
      node->name = std::string(base);
      node->hasName = true;
      result = std::make_shared<const TemplateNode>(std::move(*node));
    }
  }
  templates_[std::string(name)] = result;
  return result;
}

std::shared_ptr<const Clip> Resources::loadClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<const Clip> result;
  if (auto doc = readJson(name)) {
    auto clip = parseClip(*doc, log_, std::string(name));
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used. A name
    // set in the clip is kept.
    if (clip->name.empty()) clip->name = std::string(name.substr(name.rfind('/') + 1));
    result = clip;
  }
  clips_[std::string(name)] = result;
  return result;
}

std::string Resources::audioPath(std::string_view name) const {
  if (!safeName(name)) return {};
  return dir_ + "/" + std::string(name) + ".ogg";
}

std::string Resources::imagePath(std::string_view name) const {
  if (!safeName(name)) return {};
  return dir_ + "/" + std::string(name) + ".png";
}

bool Resources::paletteColor(std::string_view name, Color& out) {
  if (!palette_loaded_) {
    // Set before reading, so a missing or broken palette is not tried again at each lookup.
    palette_loaded_ = true;
    if (auto text = loadText("Style/palette")) {
      auto doc = parseJson(*text);
      if (doc.value)
        for (const auto& [k, v] : (*doc.value)["colors"].members()) {
          Color c;
          if (parseHexColor(v.asString(), c)) palette_[k] = c;
        }
    }
  }
  auto it = palette_.find(name);
  if (it == palette_.end()) return false;
  out = it->second;
  return true;
}

const AtlasPlace* Resources::atlasPlace(std::string_view name) {
  if (!atlas_loaded_) {
    atlas_loaded_ = true;
    // "files": {"UI/heart.png": {"page": "Atlas/ui", "x": 1, "y": 1, "w": 64, "h": 64, ...}}
    if (auto text = loadText("Art/manifest")) {
      auto doc = parseJson(*text);
      size_t refused = 0;
      if (doc.value)
        for (const auto& [file, v] : (*doc.value)["files"].members()) {
          if (!v.has("page")) continue;  // its own file
          AtlasPlace p;
          p.page = "Art/" + v["page"].asString();
          // The defaults are values the check below refuses, so an entry lacking a coordinate or a
          // size is counted as unusable.
          p.x = static_cast<int>(v["x"].asInt(-1));
          p.y = static_cast<int>(v["y"].asInt(-1));
          p.w = static_cast<int>(v["w"].asInt(0));
          p.h = static_cast<int>(v["h"].asInt(0));
          const bool png = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
          if (!png || !safeName(p.page) || p.x < 0 || p.y < 0 || p.w <= 0 || p.h <= 0) {
            ++refused;
            continue;
          }
          // The key has the form callers ask by: "UI/heart.png" is stored as "Art/UI/heart".
          atlas_["Art/" + file.substr(0, file.size() - 4)] = std::move(p);
        }
      // Reached only when the manifest text was read, so a project without one gets no warning.
      if (!doc.value || refused)
        log_.warning("Art/manifest: " +
                     (doc.value ? std::to_string(refused) + " pictures with no usable place"
                                : std::string("cannot be read")) +
                     "; they are read as files of their own");
    }
  }
  auto it = atlas_.find(name);
  // The pointer stays good while this object lives, since atlas_ is filled once and not changed
  // afterwards.
  return it == atlas_.end() ? nullptr : &it->second;
}

std::vector<AtlasPlace> Resources::atlasPlacesOn(std::string_view page) {
  // Called only to load the manifest; the keys start with "Art/", so an empty name matches none.
  atlasPlace("");  // the manifest, read once
  std::vector<AtlasPlace> out;
  for (const auto& [name, place] : atlas_)
    if (place.page == page) out.push_back(place);
  return out;
}

}  // namespace sorvane
