// One running game per data folder: an advisory lock on the folder itself, held for the life of
// the process, so two instances never write the same save.
#pragma once

#include <string>

namespace sorvane {

class DataFolderLock {
 public:
  enum class Result { Locked, Busy, Unavailable };
  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Busy: another process holds the folder. Unavailable: the folder cannot be opened or locked
  // (the game can still run; its store says what it cannot save). why names the reason.
  Result acquire(const std::string& folder, std::string& why);

 private:
  int fd_ = -1;
};

// The check both loops make before the world starts: 0 to go on, else the exit status (2, with
// the message on standard error, when the folder is another running game's).
int lockDataFolder(DataFolderLock& lock, const std::string& folder);

}  // namespace sorvane
