// Keeps the data folder in IndexedDB: the page mounts it there and reads it back before the game
// starts; after every frame whose store commit wrote a new save, the folder is pushed again. A push
// is one IndexedDB transaction, so a reload finds the previous save or the new one, never a mix.
// A push that fails (the site's data cleared, the storage full or gone) stays pending and is tried
// again, later each time; after a few failures in a row the player is told the game cannot save,
// and the first push that goes through again withdraws that. At the player's first tap the page
// asks the browser to keep its storage (navigator.storage.persist()).
#pragma once

#include <string>

namespace sorvane {

class World;

class StoreSync {
 public:
  StoreSync(std::string store_path, World& world);  // the save as read at start-up is there
  ~StoreSync();
  StoreSync(const StoreSync&) = delete;
  StoreSync& operator=(const StoreSync&) = delete;

  void afterFrame();  // pushes when the save changed since the last push that went through
  void push();        // pushes now (the page is being hidden); a push in flight is followed by one

  // From the page: a push ended; the browser answered the request to keep the storage
  // (1 granted, 0 refused, -1 no such request in this browser).
  void pushed(bool ok);
  void persisted(int answer);

  static constexpr int kNoticeAfter = 3;       // failures in a row before the player is told
  static constexpr double kRetryMaxMs = 8000;  // the longest wait between two tries
  static constexpr const char* kNotice = "The game cannot save right now.";

 private:
  bool read(std::string& out) const;
  void start(std::string content);

  std::string path_;
  World& world_;
  std::string pushed_;   // the save as last pushed with success (or read at start-up)
  std::string pushing_;  // the save the push in flight carries
  bool in_flight_ = false;
  bool again_ = false;  // push() was asked for while a push was in flight
  int failures_ = 0;    // failed pushes in a row
  double retry_at_ms_ = 0;
};

}  // namespace sorvane
