#include "engine/platform/web/store_sync.h"

#include <emscripten.h>
#include <sys/stat.h>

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
  FS.syncfs(
      false, function(err) {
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
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    inode_ = st.st_ino;
    mtime_ = static_cast<long>(st.st_mtime);
  }
}

void StoreSync::afterFrame() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  if (st.st_ino == inode_ && static_cast<long>(st.st_mtime) == mtime_) return;
  inode_ = st.st_ino;
  mtime_ = static_cast<long>(st.st_mtime);
  push();
}

void StoreSync::push() {
  sorvane_store_push();
}

}  // namespace sorvane
