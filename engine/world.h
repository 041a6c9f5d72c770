// The world: the object tree, the one instance of each component, and every engine facility
// (time, input, delayed calls, routines, messages, store, HTTP, resources, log). The backend calls
// step() once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/value.h"

namespace sorvane {

class Analytics;
class AudioDevice;
class Camera;
class Component;
class DataFolder;
class DecodePool;
class GameObject;
class Http;
class KeyValueStore;
class Log;
class Platform;
class Resources;
class Scheduler;
struct TemplateNode;

struct WorldOptions {
  std::string assets_dir;                   // required: where scenes, templates and art live
  std::string data_dir;                     // save data and analytics; empty keeps them in memory
  std::shared_ptr<DataFolder> data_folder;  // data_dir held open (and locked) by the caller
  uint64_t seed = 1;                        // random picks (its low 32 bits)
  double fixed_dt = 1.0 / 60.0;  // > 0: a virtual clock, every frame this long (headless)
  std::string store_file = "save.store";
  std::string ca_file;  // HTTPS trust; empty: the system's CA bundle
  std::function<std::unique_ptr<Http>(Log&)> http_factory;  // default: libcurl
  bool echo_log = true;                                     // log lines to standard error
  bool verbose_log = false;          // there every line, not only the warnings and errors
  std::string log_file;              // also append the log here
  Value settings = Value::object();  // build settings (assets/Config/build.json + flags)
};

class World {
 public:
  World(const ComponentRegistry& registry, Platform& platform, WorldOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Objects ---
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Builds a template under parent (nullptr: a root); an unusable template gives an empty object.
  GameObject* instantiate(std::string_view template_name, GameObject* parent = nullptr);
  bool loadScene(std::string_view scene_name);  // "Scenes/Main"
  Component* addComponent(GameObject& object, std::string_view type, const Value& settings);
  void destroy(GameObject* object);  // at the end of the frame; the object is gone from lookups now
  GameObject* find(std::string_view absolute_path) const;  // "System/MainProcessCode"
  GameObject* findByName(std::string_view name) const;     // first in hierarchy order
  std::vector<GameObject*> roots() const;
  template <class T>
  T* findComponent() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents() const {  // in creation order
    std::vector<T*> found;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
  }
  Component* findComponent(std::string_view type_name) const;
  Camera* mainCamera() const;

  // --- The frame ---
  // Runs one frame. real_dt is the wall time since the last frame (ignored on a virtual clock).
  void step(double real_dt = 0);
  void pause(bool paused);  // the app hooks: pause and resume
  void quit();              // the quit hook; the store is committed
  bool quitting() const { return quitting_; }
  void requestQuit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }

  // --- Messages and calls by name ---
  // Calls method on every component of the named object (a name, or a path with "/") that has it.
  bool sendMessage(std::string_view object, std::string_view method, MessageArg arg = {});
  bool call(Component& target, std::string_view method, MessageArg arg = {});

  // --- Facilities ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Log& log() const { return *log_; }
  // A line for the player about their save ("Engine.notice"), and its withdrawal once it no
  // longer holds (a save that failed has gone through since).
  void showNotice(std::string text);
  void withdrawNotice(const std::string& text);
  KeyValueStore& store() { return *store_; }
  Resources& resources() const { return *resources_; }
  // The one pool of decode workers: pictures read ahead, downloaded pictures, templates parsed
  // ahead.
  const std::shared_ptr<DecodePool>& decodePool() const { return decode_pool_; }
  Scheduler& scheduler() { return *scheduler_; }
  Http& http() { return *http_; }
  AudioDevice& audio();
  Platform& platform() { return platform_; }
  Analytics& analytics() { return *analytics_; }
  const ComponentRegistry& registry() const { return registry_; }
  const WorldOptions& options() const { return options_; }
  const Value& setting(std::string_view key) const { return options_.settings[key]; }
  Vec2 screenSize() const;
  bool paletteColor(std::string_view name, Color& out) const;

  // The template the game will build soon (the next screen, while the old one fades out), so a
  // window can read its pictures ahead; a later one replaces it. Nothing in the world reads it.
  void expectTemplate(std::string name) { expected_template_ = std::move(name); }
  std::string takeExpectedTemplate() { return std::exchange(expected_template_, {}); }
  // Pictures the current screen will switch on soon (a later list replaces an earlier one),
  // for the same reading ahead.
  void expectPictures(std::vector<std::string> names) { expected_pictures_ = std::move(names); }
  std::vector<std::string> takeExpectedPictures() { return std::exchange(expected_pictures_, {}); }

  // Random picks, the same for a seed on every build (engine/random.h).
  int randomRange(int min, int max_exclusive) { return rng_.range(min, max_exclusive); }
  float randomValue() { return rng_.unit(); }  // [0, 1)

  // Opens a URL through the platform when engine/url.h's rules allow it; anything else is logged
  // and dropped.
  bool openURL(const std::string& url);

  // --- Automation ---
  Value dumpFields() const;  // {"Class.field": value, ...} for every exposed field
  std::optional<Value> field(std::string_view name) const;  // "Class.field" or "Class.field[i]"
  using Verb = std::function<std::string(const std::vector<std::string>& args)>;  // "" = ok
  void registerVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }
  const Verb* verb(std::string_view name) const;

 private:
  friend class Component;
  friend class GameObject;
  GameObject* build(const TemplateNode& node, GameObject* parent, int depth,
                    std::vector<std::pair<Component*, const Value*>>& configure);
  std::optional<Value> fieldValue(std::string_view name) const;  // "Class.field", no index
  void awakeAll(std::vector<std::pair<Component*, const Value*>>& configure, size_t from);
  void applyOverrides(GameObject& root, const TemplateNode& node);
  void markDestroyed(GameObject& o);
  void flushDestroyed();
  std::vector<Component*> hookOrder();
  std::vector<Component*> frameOrder();  // hookOrder() less classes without per-frame hooks
  void callPauseHooks(bool paused);
  void passOnStoreNotice();

  const ComponentRegistry& registry_;
  Platform& platform_;
  WorldOptions options_;
  std::unique_ptr<Log> log_;
  std::shared_ptr<DecodePool> decode_pool_;  // before its users: they go first
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<Analytics> analytics_;
  Time time_;
  Input input_;
  Random rng_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // every live component, in creation order
  bool order_dirty_ = true;
  std::vector<Component*> ordered_;  // components_ sorted by class order, kept between frames
  std::vector<Component*> framed_;   // ordered_ with a start, update or late-update hook
  std::vector<GameObject*> pending_destroy_;
  std::vector<std::pair<GameObject*, const TemplateNode*>> pending_overrides_;
  std::vector<const TemplateNode*> building_;  // the templates being built, outermost first
  std::map<std::string, Verb, std::less<>> verbs_;
  std::string expected_template_;
  std::vector<std::string> expected_pictures_;
  std::string notice_;  // the last notice shown to the player ("Engine.notice")
  bool quitting_ = false;
  bool quit_requested_ = false;
  bool paused_ = false;
};

}  // namespace sorvane
