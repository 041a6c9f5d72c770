// Keeps the data folder in IndexedDB: the page mounts it there and reads it back before the game
// starts; after every frame whose store commit wrote a new save, the folder is pushed again. A push
// is one IndexedDB transaction, so a reload finds the previous save or the new one, never a mix.
#pragma once

#include <sys/types.h>

#include <string>

namespace sorvane {

class StoreSync {
 public:
  explicit StoreSync(std::string store_path);  // the save as read at start-up is already there

  void afterFrame();  // pushes when the save file changed since the last push
  void push();        // pushes now (the page is being hidden); a push in flight is followed by one

 private:
  std::string path_;
  ino_t inode_ = 0;  // a commit renames a new file over the save, so a new inode is a new save
  long mtime_ = 0;
};

}  // namespace sorvane
