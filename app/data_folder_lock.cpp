#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace sorvane {

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder itself carries the lock: no lock file to leave behind or to plant a link at.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    why = std::strerror(err);
    return err == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return Result::Locked;
}

int lockDataFolder(DataFolderLock& lock, const std::string& folder) {
  std::string why;
  switch (lock.acquire(folder, why)) {
    case DataFolderLock::Result::Locked:
      return 0;
    case DataFolderLock::Result::Busy:
      std::cerr << "sorvane: the game is already running on the data folder " << folder
                << "; close it first, or give this one another --data-dir\n";
      return 2;
    case DataFolderLock::Result::Unavailable:
      std::cerr << "sorvane: warning: cannot lock the data folder " << folder << " (" << why
                << ")\n";
      return 0;
  }
  return 0;
}

}  // namespace sorvane
