#include "engine/platform/web/store_sync.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>

namespace sorvane {

namespace {

// One push at a time; a push asked for meanwhile runs when it ends. The page's hook reads the
// counts (Module.sorvaneStore) to know when a save has reached IndexedDB.
// clang-format off
EM_JS(void, sorvane_store_push, (), {
  var s = Module.sorvaneStore;
  if (!s || !s.mounted) return;
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  s.asked++;
  FS.syncfs(false, function(err) {
    s.busy = false;
    if (err) {
      s.errors++;
      console.warn('store: cannot save to IndexedDB: ' + err);
    } else {
      s.pushed++;
    }
    if (s.again) {
      s.again = false;
      _sorvane_store_push_again();
    }
  });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sorvane_store_push_again() {
  sorvane_store_push();
}

StoreSync::StoreSync(std::string store_path) : path_(std::move(store_path)) {
  read(pushed_);
}

bool StoreSync::read(std::string& out) const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void StoreSync::afterFrame() {
  // Compared by content: the store may write its file however it likes.
  std::string now;
  if (!read(now) || now == pushed_) return;
  pushed_ = std::move(now);
  push();
}

void StoreSync::push() {
  sorvane_store_push();
}

}  // namespace sorvane
