#include "engine/platform/web/store_sync.h"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/log.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// One push at a time, started by the owner, which hears how it ended. The page's hook reads the
// counts (Module.sorvaneStore) to know when a save has reached IndexedDB. Returns 0 when there is
// no IndexedDB to push to (saves then last this visit only, as the page said at start).
// clang-format off
EM_JS(int, sorvane_store_push, (void* owner), {
  var s = Module.sorvaneStore;
  if (!s || !s.mounted) return 0;
  s.busy = true;
  s.asked++;
  FS.syncfs(false, function(err) {
    s.busy = false;
    if (err) {
      s.errors++;
      console.warn('store: cannot save to IndexedDB: ' + err);
      // A connection the browser closed (the site's data cleared) is opened afresh next time.
      var db = IDBFS.dbs['/data'];
      delete IDBFS.dbs['/data'];
      try { if (db) db.close(); } catch (e) {}
    } else {
      s.pushed++;
    }
    if (s.owner === owner) _sorvane_store_pushed(owner, err ? 0 : 1);
  });
  return 1;
});

// Browsers clear a site's storage under pressure, or after days unused, unless it is persistent;
// some ask the player, so it is asked at a tap.
EM_JS(void, sorvane_store_watch, (void* owner), {
  var s = Module.sorvaneStore;
  if (s) s.owner = owner;
  var events = ['pointerdown', 'keydown'];
  function ask() {
    events.forEach(function(type) { document.removeEventListener(type, ask, true); });
    var answer = function(a) {
      if (Module.sorvaneStore) Module.sorvaneStore.persisted = a;
      if (Module.sorvaneStore && Module.sorvaneStore.owner === owner) _sorvane_store_persisted(owner, a);
    };
    if (!navigator.storage || !navigator.storage.persist) return answer(-1);
    navigator.storage.persist().then(function(granted) { answer(granted ? 1 : 0); },
                                     function() { answer(0); });
  }
  events.forEach(function(type) { document.addEventListener(type, ask, true); });
});

EM_JS(void, sorvane_store_forget, (void* owner), {
  if (Module.sorvaneStore && Module.sorvaneStore.owner === owner) Module.sorvaneStore.owner = 0;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sorvane_store_pushed(StoreSync* owner, int ok) {
  owner->pushed(ok != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void sorvane_store_persisted(StoreSync* owner, int answer) {
  owner->persisted(answer);
}

StoreSync::StoreSync(std::string store_path, World& world)
    : path_(std::move(store_path)), world_(world) {
  read(pushed_);
  sorvane_store_watch(this);
}

StoreSync::~StoreSync() {
  sorvane_store_forget(this);
}

bool StoreSync::read(std::string& out) const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void StoreSync::afterFrame() {
  if (in_flight_ || (failures_ > 0 && emscripten_get_now() < retry_at_ms_)) return;
  // Compared by content: the store may write its file however it likes.
  std::string now;
  if (!read(now) || now == pushed_) return;
  start(std::move(now));
}

void StoreSync::push() {
  if (in_flight_) {
    again_ = true;
    return;
  }
  std::string now;
  read(now);
  start(std::move(now));
}

void StoreSync::start(std::string content) {
  pushing_ = std::move(content);
  // In flight before the page is asked: a push that fails at once ends inside the call.
  in_flight_ = true;
  if (sorvane_store_push(this) == 0) {
    // Nowhere to push: this visit's saves stay in memory, and nothing is tried again.
    in_flight_ = false;
    pushed_ = pushing_;
  }
}

void StoreSync::pushed(bool ok) {
  in_flight_ = false;
  if (ok) {
    pushed_ = std::move(pushing_);
    if (failures_ >= kNoticeAfter) world_.log().info("store: saved to IndexedDB again");
    failures_ = 0;
    world_.withdrawNotice(kNotice);
  } else {
    ++failures_;
    retry_at_ms_ =
        emscripten_get_now() +
        std::min(kRetryMaxMs, 1000.0 * static_cast<double>(1 << std::min(failures_ - 1, 8)));
    if (failures_ == kNoticeAfter) {
      world_.log().warning("store: " + std::to_string(failures_) +
                           " saves to IndexedDB failed in a row; still trying");
      world_.showNotice(kNotice);
    }
  }
  if (std::exchange(again_, false)) push();
}

void StoreSync::persisted(int answer) {
  world_.log().info(answer > 0    ? "store: persistent storage granted"
                    : answer == 0 ? "store: persistent storage refused; the browser may clear "
                                    "the save when it runs short of space"
                                  : "store: persistent storage is not offered by this browser");
}

}  // namespace sorvane
