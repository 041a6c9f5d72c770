#include "app/data_folder_lock.h"

#include <iostream>

#include "engine/data_folder.h"

namespace sorvane {

// Maps the outcome of opening and locking the folder to an exit status. Only success hands the
// folder to out; on a refusal out is left as it was and the local reference is dropped on return.
int lockDataFolder(const std::string& folder, bool lock, std::shared_ptr<DataFolder>& out) {
  std::shared_ptr<DataFolder> held = DataFolder::open(folder);
  std::string why;
  // With lock false, lock() is never called and the folder counts as held.
  switch (lock ? held->lock(why) : DataFolder::Lock::Held) {
    case DataFolder::Lock::Held:
      out = std::move(held);
      return 0;
    case DataFolder::Lock::Busy:
      std::cerr << "sorvane: the game is already running on the data folder " << folder
                << "; close it first, or give this one another --data-dir\n";
      return 2;
    case DataFolder::Lock::Unavailable:
      // Unlocked, a second copy could play on the same save and lose this one's progress.
      std::cerr << "sorvane: cannot lock the data folder " << folder << " (" << why
                << "); give the game another --data-dir, or play without the lock with "
                   "--no-lock\n";
      return 2;
  }
  return 2;
}

}  // namespace sorvane
