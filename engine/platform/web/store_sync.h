// Keeps the data folder in IndexedDB: the page mounts it there and reads it back before the game
// starts; after every frame whose store commit wrote a new save, the folder is pushed again. A push
// is one IndexedDB transaction, so a reload finds the previous save or the new one, never a mix.
#pragma once

#include <string>

namespace sorvane {

class StoreSync {
 public:
  explicit StoreSync(std::string store_path);  // the save as read at start-up is already there

  void afterFrame();  // pushes when the save file changed since the last push
  void push();        // pushes now (the page is being hidden); a push in flight is followed by one

 private:
  bool read(std::string& out) const;

  std::string path_;
  std::string pushed_;  // the save as last pushed (or read at start-up); saves are small
};

}  // namespace sorvane
