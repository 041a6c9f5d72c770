/*
 * Builds, runs and tears down a tree of game objects and drives their components through hooks.
 * Objects come from templates or scenes in two phases: build() creates the tree and collects
 * settings, then awakeAll() configures, overrides and wakes it. roots_ and the child lists own the
 * objects; components_ and the lists derived from it hold plain pointers, so these are rebuilt
 * whenever order_dirty_ is set. Each step() advances the clocks, runs the hooks and frees
 * destroyed objects near its end, so pointers handed out during a frame outlive its hooks.
 * Messages, delayed calls and the automation queries find methods and fields by name through
 * ClassInfo.
 */
#include "engine/world.h"

#include <algorithm>
#include <cstdlib>

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/data_folder.h"
#include "engine/decode_pool.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "engine/store.h"
#include "engine/url.h"

namespace sorvane {

namespace {
// Counts templateRef hops, not the depth of children: a reference met at depth 0 to 15 is loaded,
// one at depth 16 gives an empty object.
constexpr int kMaxNesting = 16;  // templates inside templates; deeper is a cycle or a mistake
}

// The order of the body matters: the log comes first because the other facilities take a reference
// to it, and the decode pool precedes the resources and HTTP that share it. The seed is read from
// options_, not from the parameter, which has been moved from by then.
World::World(const ComponentRegistry& registry, Platform& platform, WorldOptions options)
    : registry_(registry), platform_(platform), options_(std::move(options)), rng_(options_.seed) {
  log_ = std::make_unique<Log>();
  log_->setEcho(options_.echo_log);
  log_->setEchoLevel(options_.verbose_log ? Log::Level::Info : Log::Level::Warning);
  if (!options_.log_file.empty() && !log_->openFile(options_.log_file))
    log_->warning("cannot open log file " + options_.log_file);
  decode_pool_ = std::make_shared<DecodePool>();
  resources_ = std::make_unique<Resources>(options_.assets_dir, *log_, decode_pool_);
  // The folder the caller locked, else one opened here (tests, and a game run with --no-lock).
  std::shared_ptr<DataFolder> folder = options_.data_folder;
  // With neither a folder nor a data_dir, folder stays null, and that null goes to both the store
  // and the analytics.
  if (!folder && !options_.data_dir.empty()) folder = DataFolder::open(options_.data_dir);
  store_ = std::make_unique<KeyValueStore>(folder, options_.store_file, *log_);
  scheduler_ = std::make_unique<Scheduler>(*log_);
#ifdef __EMSCRIPTEN__
  // The browser build has no libcurl: its transfers are the browser's own.
  http_ = options_.http_factory ? options_.http_factory(*log_) : makeFetchHttp(*log_);
#else
  http_ = options_.http_factory ? options_.http_factory(*log_) : makeCurlHttp(*log_);
#endif
  http_->useDecodePool(decode_pool_);
  if (!options_.ca_file.empty()) http_->setCaFile(options_.ca_file);
  analytics_ = std::make_unique<Analytics>(folder, "analytics.jsonl", *log_);
  // Creating the store may already have left a notice, so it is collected here rather than after
  // the first frame.
  passOnStoreNotice();
}

// The player hears of a save set aside or refused on screen, not only in the log.
void World::passOnStoreNotice() {
  std::string text = store_->takeNotice();
  if (!text.empty()) showNotice(std::move(text));
}

// Only the latest notice is kept, and a new one replaces it. The text is moved into notice_ last
// because the log and the platform read it first.
void World::showNotice(std::string text) {
  log_->info("notice: " + text);
  platform_.showNotice(text);
  notice_ = std::move(text);
}

// Acts only when text is exactly the notice now showing, so withdrawing an old one can't remove a
// newer one that has replaced it.
void World::withdrawNotice(const std::string& text) {
  if (notice_ != text) return;
  log_->info("notice withdrawn: " + text);
  platform_.hideNotice(text);
  notice_.clear();
}

World::~World() {
  // Routines and calls first: their frames may point at components.
  scheduler_.reset();
  // These three lists don't own their components; the objects under roots_ do. They are emptied
  // first so that no lookup meets a half-destroyed component while roots_ is cleared. The
  // scheduler is already gone by then, so a component's destructor must not reach for it, while
  // http_ still exists.
  components_.clear();
  ordered_.clear();
  framed_.clear();
  roots_.clear();
  http_.reset();
}

AudioDevice& World::audio() {
  return platform_.audio();
}
Vec2 World::screenSize() const {
  return platform_.screenSize();
}

bool World::paletteColor(std::string_view name, Color& out) const {
  return resources_->paletteColor(name, out);
}

// --- Objects ---

GameObject* World::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    // An object has exactly one owner, its parent's child list or roots_. Moving the unique_ptr
    // doesn't move the object, so raw stays valid.
    roots_.push_back(std::move(obj));
  }
  return raw;
}

// Unlike build(), this configures and wakes the component at once, before returning. The object
// owns the component and components_ only lists it. An unknown type gives nullptr, which callers
// must expect.
Component* World::addComponent(GameObject& object, std::string_view type, const Value& settings) {
  const ClassInfo* info = registry_.find(type);
  if (!info) {
    log_->warning("unknown component type \"" + std::string(type) + "\" on " + object.path());
    return nullptr;
  }
  Component* c = object.addComponent(info->create());
  c->info_ = info;
  // step() starts a component only when this number is below the current frame, so one added
  // during frame 11 gets start() in frame 12.
  c->created_frame_ = time_.frameCount;
  components_.push_back(c);
  order_dirty_ = true;
  c->configure(settings);
  // Set before the hook runs, so the component already counts as awoken inside its own awake().
  c->awoken_ = true;
  c->awake();
  return c;
}

// Creates the objects and components of one node and its children but runs no configure() or
// awake(). It appends each component with a pointer to its settings to configure, and queues
// overrides in pending_overrides_; the caller must pass both through awakeAll() while the nodes
// still exist. Components of a referenced template are listed before those the referring node
// adds.
GameObject* World::build(const TemplateNode& node, GameObject* parent, int depth,
                         std::vector<std::pair<Component*, const Value*>>& configure) {
  GameObject* obj = nullptr;
  if (!node.templateRef.empty()) {
    auto tpl = depth < kMaxNesting ? resources_->loadTemplate(node.templateRef) : nullptr;
    // A template inside itself would repeat down to the depth limit, and two copies of itself
    // per level make that 2^16 objects: it is built once, and the inner copy is left empty.
    const bool cycle =
        tpl && std::find(building_.begin(), building_.end(), tpl.get()) != building_.end();
    if (depth >= kMaxNesting || cycle)
      log_->warning("template \"" + node.templateRef + "\" nested too deep" +
                    (cycle ? " (it includes itself)" : "") + "; left empty");
    if (tpl && !cycle) {
      building_.push_back(tpl.get());
      obj = build(*tpl, parent, depth + 1, configure);
      building_.pop_back();
    } else {
      obj = createObject(node.templateRef, parent);
    }
    if (node.hasName) obj->setName(node.name);
  } else {
    obj = createObject(node.name, parent);
  }
  // A plain node writes all its values, defaults included. A node that refers to a template writes
  // only those it states, so the template's own position, scale or active flag survives otherwise.
  if (node.hasPosition || node.templateRef.empty()) obj->position_ = node.position;
  if (node.hasScale || node.templateRef.empty()) obj->scale_ = node.scale;
  if (node.hasActive || node.templateRef.empty()) obj->active_ = node.active;
  // These two flags are joined with "or": an outer node can switch them on but can't switch off
  // what the inner template set.
  obj->dont_destroy_ = obj->dont_destroy_ || node.dontDestroy;
  obj->hidden_ = obj->hidden_ || node.hidden;
  for (const auto& [type, settings] : node.components) {
    const ClassInfo* info = registry_.find(type);
    if (!info) {
      log_->warning("unknown component type \"" + type + "\" on " + obj->path());
      continue;
    }
    Component* c = obj->addComponent(info->create());
    c->info_ = info;
    c->created_frame_ = time_.frameCount;
    components_.push_back(c);
    configure.emplace_back(c, &settings);
  }
  order_dirty_ = true;
  for (const auto& ch : node.children) build(ch, obj, depth, configure);
  // Overrides apply after every base setting, inner templates first, so the outer one wins.
  if (!node.overrides.empty()) pending_overrides_.emplace_back(obj, &node);
  return obj;
}

// Each path is looked up from root, and each key under it is "active", "position" or a component
// type. The first two are tested first, so a component type with either name can't be reached
// here. A missing object or component is logged and the rest still applies.
void World::applyOverrides(GameObject& root, const TemplateNode& node) {
  for (const auto& [path, change] : node.overrides) {
    GameObject* target = root.find(path);
    if (!target) {
      log_->warning("override: no object \"" + path + "\" under " + root.path());
      continue;
    }
    for (const auto& [key, settings] : change.members()) {
      if (key == "active") {
        target->active_ = settings.asBool(target->active_);
      } else if (key == "position") {
        // An element that is absent or not a number keeps the old coordinate: [5] on (1, 2, 3)
        // gives (5, 2, 3).
        target->position_ = {static_cast<float>(settings[0].asNumber(target->position_.x)),
                             static_cast<float>(settings[1].asNumber(target->position_.y)),
                             static_cast<float>(settings[2].asNumber(target->position_.z))};
      } else if (Component* c = target->getComponent(key)) {
        c->configure(settings);  // settings of the template first, then these
      } else {
        log_->warning("override: no " + key + " on " + target->path());
      }
    }
  }
}

// Runs in three passes: base settings, overrides, then awake(). No component wakes before all
// those in the list have their final settings, so an awake() may read its neighbours.
void World::awakeAll(std::vector<std::pair<Component*, const Value*>>& configure, size_t from) {
  for (size_t i = from; i < configure.size(); ++i)
    configure[i].first->configure(*configure[i].second);
  std::vector<std::pair<GameObject*, const TemplateNode*>> overrides;
  // The shared list is emptied before use, so an instantiate() called from a hook below queues and
  // applies only its own overrides and can't disturb this loop.
  overrides.swap(pending_overrides_);
  for (auto& [obj, node] : overrides) applyOverrides(*obj, *node);
  for (size_t i = from; i < configure.size(); ++i) {
    Component* c = configure[i].first;
    if (c->awoken_) continue;
    c->awoken_ = true;
    c->awake();
  }
}

GameObject* World::instantiate(std::string_view template_name, GameObject* parent) {
  auto tpl = resources_->loadTemplate(template_name);
  if (!tpl) {
    log_->warning("template \"" + std::string(template_name) +
                  "\" is missing or unusable; an empty object stands in");
    // Takes the part after the last slash, "UI/Panel" giving "Panel". Without a slash, rfind gives
    // npos, npos + 1 wraps to 0 and the whole name is used.
    std::string_view base = template_name.substr(template_name.rfind('/') + 1);
    return createObject(std::string(base), parent);
  }
  std::vector<std::pair<Component*, const Value*>> configure;
  building_.push_back(tpl.get());
  GameObject* obj = build(*tpl, parent, 0, configure);
  // Popped before the hooks run, so an awake() that instantiates this same template isn't mistaken
  // for a template that includes itself.
  building_.pop_back();
  awakeAll(configure, 0);
  return obj;
}

bool World::loadScene(std::string_view scene_name) {
  auto doc = resources_->loadJson(scene_name);
  if (!doc) {
    log_->error("scene \"" + std::string(scene_name) + "\" could not be loaded");
    return false;
  }
  std::vector<std::pair<Component*, const Value*>> configure;
  // All nodes are parsed before the first is built, because configure and pending_overrides_ keep
  // pointers into them and a growing vector would move them. The vector must also outlive
  // awakeAll().
  std::vector<TemplateNode> nodes;
  for (const auto& o : (*doc)["objects"].items())
    if (auto n = Resources::parseNode(o, *log_, std::string(scene_name)))
      nodes.push_back(std::move(*n));
  for (const auto& n : nodes) build(n, nullptr, 0, configure);
  awakeAll(configure, 0);
  return true;
}

// Marks the whole subtree now and leaves the freeing to flushDestroyed(). A second call, or one
// for a descendant of an object already destroyed, does nothing because the mark is already there.
void World::destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  markDestroyed(*object);
  pending_destroy_.push_back(object);
}

void World::markDestroyed(GameObject& o) {
  o.destroyed_ = true;
  for (auto& c : o.components_) {
    // Delayed calls and routines end at once, not at the end of the frame, so none runs on a
    // component between its destruction and its release.
    scheduler_->cancelAll(c.get());
    scheduler_->stopAll(c.get());
  }
  for (auto& ch : o.children_) markDestroyed(*ch);
}

void World::flushDestroyed() {
  // An onDestroy() hook may destroy further objects. They land in the emptied pending list rather
  // than in the batch being walked, and the loop repeats until none are left.
  while (!pending_destroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pending_destroy_);
    for (GameObject* o : batch) {
      // Skip objects whose ancestor in the same batch already took them down.
      bool covered = false;
      // Destroying a child and then its parent queues both. The child is skipped here, since the
      // walk from the parent collects it; otherwise its onDestroy() would run twice.
      for (GameObject* p = o->parent_; p; p = p->parent_)
        if (std::find(batch.begin(), batch.end(), p) != batch.end()) covered = true;
      if (covered) continue;
      std::vector<GameObject*> stack{o};
      std::vector<Component*> dying;
      while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        for (auto& c : x->components_) dying.push_back(c.get());
        for (auto& ch : x->children_) stack.push_back(ch.get());
      }
      // All hooks run before anything is freed, so a dying component can still reach the others in
      // its subtree.
      for (Component* c : dying) c->onDestroy();
      // Cancelled a second time because an onDestroy() hook may have scheduled something new,
      // which would then point at a freed component.
      for (Component* c : dying) {
        scheduler_->cancelAll(c);
        scheduler_->stopAll(c);
      }
      std::erase_if(components_, [&](Component* c) {
        return std::find(dying.begin(), dying.end(), c) != dying.end();
      });
      // ordered_ and framed_ still hold the dead pointers; this flag makes hookOrder() rebuild
      // them before they are next read.
      order_dirty_ = true;
      auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
      std::erase_if(siblings, [&](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
    }
  }
}

GameObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  // Roots may share a name: when the rest of the path isn't found under one, the next is tried.
  // "System/Main" looks for a root "System" and then "Main" below it.
  for (auto& r : roots_) {
    if (r->destroyed_ || r->name_ != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* g = r->find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* World::findByName(std::string_view name) const {
  for (auto& r : roots_) {
    if (r->destroyed_) continue;
    if (r->name_ == name) return r.get();
    if (GameObject* g = r->findDescendant(name)) return g;
  }
  return nullptr;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> v;
  for (auto& r : roots_)
    if (!r->destroyed_) v.push_back(r.get());
  return v;
}

Component* World::findComponent(std::string_view type_name) const {
  for (Component* c : components_)
    if (c->typeName() == type_name && !c->gameObject().destroyed()) return c;
  return nullptr;
}

// The first active camera with main set wins; failing that, the first active camera in creation
// order, or nullptr when there is none.
Camera* World::mainCamera() const {
  Camera* first = nullptr;
  for (Component* c : components_) {
    auto* cam = dynamic_cast<Camera*>(c);
    if (!cam || !cam->isActiveAndEnabled()) continue;
    if (cam->main) return cam;
    if (!first) first = cam;
  }
  return first;
}

// --- The frame ---

std::vector<Component*> World::hookOrder() {
  if (order_dirty_) {
    ordered_ = components_;
    // The stable sort keeps creation order among components of equal class order, so hooks run in
    // a repeatable order.
    std::stable_sort(ordered_.begin(), ordered_.end(), [](Component* a, Component* b) {
      return a->classInfo().order < b->classInfo().order;
    });
    framed_.clear();
    for (Component* c : ordered_) {
      const ClassInfo& info = c->classInfo();
      if (info.has_start || info.has_update || info.has_late_update) framed_.push_back(c);
    }
    order_dirty_ = false;
  }
  return ordered_;  // a copy: hooks may add or destroy components while we walk it
}

std::vector<Component*> World::frameOrder() {
  // Called only to bring framed_ up to date; the list it returns isn't needed.
  hookOrder();
  return framed_;  // a copy, as above
}

// One frame, in this order:
//   1. clocks advance; platform events give the frame's first touch
//   2. HTTP transfers polled
//   3. first-frame hooks of components created before this frame
//   4. update hooks (lowest class order first: the input component leads)
//   5. routines resumed
//   6. due delayed calls
//   7. late-update hooks (the game controller's main loop, outline text)
//   8. deferred destroys
//   9. key-value store committed if anything changed
// Rendering is the backend's, after step() returns.
void World::step(double real_dt) {
  // A positive fixed_dt, which is the default, ignores real_dt. Otherwise the frame is held to 0
  // to 0.1 s, so a stall of 2 s advances the clocks by 0.1 s and a negative time by nothing.
  const double dt = options_.fixed_dt > 0 ? options_.fixed_dt : std::clamp(real_dt, 0.0, 0.1);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  // With timeScale 0 the game clock stands still while the realtime below goes on. Realtime adds
  // up the same limited dt, so it too falls behind the wall clock after a stall.
  time_.time += dt * time_.timeScale;
  time_.realtimeSinceStartup += dt;
  scheduler_->setClock(time_.frameCount, time_.time, time_.realtimeSinceStartup);
  input_.beginFrame();
  audio().update(dt);

  http_->poll();

  const uint64_t frame = time_.frameCount;
  // Only components whose class has a per-frame hook: started_ gates nothing else.
  std::vector<Component*> order = frameOrder();
  // Checked again before each hook, because an earlier hook may have destroyed or disabled the
  // component. The pointer itself is still good, as flushDestroyed() runs only after the hooks.
  auto alive = [](Component* c) { return !c->gameObject().destroyed() && c->isActiveAndEnabled(); };

  for (Component* c : order) {
    // A component that is inactive now isn't marked, so it gets start() in the first frame that
    // finds it active. Classes without a start hook pass through here too, since update and late
    // update require started_.
    if (c->started_ || c->created_frame_ >= frame || !alive(c)) continue;
    c->started_ = true;
    c->start();
  }
  for (Component* c : order)
    if (c->classInfo().has_update && c->started_ && alive(c)) c->update();

  scheduler_->resumeRoutines();
  scheduler_->runDueCalls([this](Component& c, const std::string& method) { call(c, method); });

  for (Component* c : order)
    if (c->classInfo().has_late_update && c->started_ && alive(c)) c->lateUpdate();

  // Before the commit, so that whatever an onDestroy() hook writes to the store is saved in the
  // same frame.
  flushDestroyed();
  store_->commit();
  passOnStoreNotice();
}

void World::callPauseHooks(bool paused) {
  // Uses hookOrder(), not frameOrder(), so classes without per-frame hooks hear of it too, as do
  // disabled components; only destroyed ones are passed over.
  for (Component* c : hookOrder())
    if (!c->gameObject().destroyed()) c->onPause(paused);
}

void World::pause(bool paused) {
  // A repeated state is ignored, so each change calls the hooks once. The sync below follows a
  // resume as well as a pause.
  if (paused == paused_) return;
  paused_ = paused;
  callPauseHooks(paused);
  // A paused app may be killed without another word: the save goes all the way to the disk.
  store_->sync();
  passOnStoreNotice();
}

void World::quit() {
  if (quitting_) return;
  // Set before the hooks, so an onQuit() that calls quit() again returns at once. The sync comes
  // after them to include what they save.
  quitting_ = true;
  for (Component* c : hookOrder())
    if (!c->gameObject().destroyed()) c->onQuit();
  store_->sync();
}

// --- Messages ---

bool World::call(Component& target, std::string_view method, MessageArg arg) {
  const ClassInfo::Method* m = target.classInfo().method(method);
  if (!m) {
    log_->warning(target.typeName() + " has no method \"" + std::string(method) + "\"");
    return false;
  }
  // A method without an argument accepts whatever is sent. Otherwise the type must match exactly:
  // a bool isn't converted for a method that takes an int.
  const bool fits = (m->arg == ClassInfo::ArgKind::None) ||
                    (m->arg == ClassInfo::ArgKind::Int && std::holds_alternative<int>(arg)) ||
                    (m->arg == ClassInfo::ArgKind::Bool && std::holds_alternative<bool>(arg));
  if (!fits) {
    log_->warning(target.typeName() + "." + std::string(method) + ": wrong argument; dropped");
    return false;
  }
  m->call(target, arg);
  return true;
}

bool World::sendMessage(std::string_view object, std::string_view method, MessageArg arg) {
  GameObject* o = object.find('/') != std::string_view::npos ? find(object) : findByName(object);
  if (!o) {
    log_->info("message " + std::string(method) + ": no object \"" + std::string(object) +
               "\"; dropped");
    return false;
  }
  // Gathered before any call, since a called method may add components to this object and upset a
  // loop over its list.
  std::vector<Component*> receivers;
  for (auto& c : o->components_)
    if (c->classInfo().method(method)) receivers.push_back(c.get());
  if (receivers.empty()) {
    log_->info("message " + std::string(method) + ": nothing on \"" + std::string(object) +
               "\" takes it; dropped");
    return false;
  }
  bool ok = true;
  // call() stands left of the "and" so that it runs for every receiver even after one has failed;
  // the result is true only when all of them took the message.
  for (Component* c : receivers) ok = call(*c, method, arg) && ok;
  return ok;
}

// --- Facilities ---

bool World::openURL(const std::string& url) {
  if (const std::string why = whyNotOpenable(url); !why.empty()) {
    log_->warning("open URL refused (" + why + "): \"" + withoutUserInfo(url) + "\"");
    return false;
  }
  platform_.openURL(url);
  return true;
}

// --- Automation ---

Value World::dumpFields() const {
  Value out = Value::object();
  out.set("Engine.frame", static_cast<int64_t>(time_.frameCount));
  out.set("Engine.time", time_.time);
  out.set("Engine.time_scale", static_cast<double>(time_.timeScale));
  out.set("Engine.notice", notice_);
  out.set("Engine.leave_asked", input_.leaveAsked());
  std::vector<const ClassInfo*> seen;
  // A class with several live components is represented by the first one created; fieldValue()
  // must choose the same way.
  for (Component* c : components_) {
    const ClassInfo& info = c->classInfo();
    if (info.fields.empty() || c->gameObject().destroyed()) continue;
    if (std::find(seen.begin(), seen.end(), &info) != seen.end()) continue;  // one per class
    seen.push_back(&info);
    for (const auto& f : info.fields) out.set(info.name + "." + f.name, f.get(*c));
  }
  return out;
}

std::optional<Value> World::field(std::string_view name) const {
  std::optional<size_t> index;
  if (!name.empty() && name.back() == ']') {
    size_t open = name.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    // The text between the brackets: "Game.list[2]" gives "2" and leaves the name "Game.list". An
    // empty, negative or partly numeric index, as in "[2x]", makes the whole query fail.
    std::string num(name.substr(open + 1, name.size() - open - 2));
    char* end = nullptr;
    long i = std::strtol(num.c_str(), &end, 10);
    if (num.empty() || *end || i < 0) return std::nullopt;
    index = static_cast<size_t>(i);
    name = name.substr(0, open);
  }
  // One field read directly: the runner asks every frame of an `until`, and a whole dump per
  // frame cost more than the frame itself.
  std::optional<Value> v = fieldValue(name);
  if (!v) return std::nullopt;
  if (!index) return v;
  // Checked here because Value's own index operator would answer a bad index with a null value,
  // which couldn't be told from a null element.
  if (!v->isArray() || *index >= v->size()) return std::nullopt;
  return (*v)[*index];
}

// The value dumpFields() would give under this key: the first live component of the class.
std::optional<Value> World::fieldValue(std::string_view name) const {
  // These keys and their types repeat those in dumpFields(); a change to one must be made in the
  // other.
  if (name == "Engine.frame") return Value(static_cast<int64_t>(time_.frameCount));
  if (name == "Engine.time") return Value(time_.time);
  if (name == "Engine.time_scale") return Value(static_cast<double>(time_.timeScale));
  if (name == "Engine.notice") return Value(notice_);
  if (name == "Engine.leave_asked") return Value(input_.leaveAsked());
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view cls = name.substr(0, dot), member = name.substr(dot + 1);
  for (Component* c : components_) {
    const ClassInfo& info = c->classInfo();
    if (info.fields.empty() || c->gameObject().destroyed() || info.name != cls) continue;
    for (const auto& f : info.fields)
      if (f.name == member) return f.get(*c);
    // The first live component of the class settles the answer: when it lacks the field, later
    // ones aren't asked, just as dumpFields() would show no such key.
    return std::nullopt;
  }
  return std::nullopt;
}

// Gives nullptr for an unregistered name. The map's transparent comparison lets a string_view be
// looked up without making a string, and the pointer stays valid as further verbs are registered,
// though registering the same name replaces the function behind it.
const World::Verb* World::verb(std::string_view name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second;
}

}  // namespace sorvane
