#include "engine/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/data_dir.h"

namespace sorvane {

namespace {
// Inside the folder, so taking it needs the right to add a file there and no right to list it.
constexpr const char* kLockFile = "lock";
}  // namespace

std::shared_ptr<DataFolder> DataFolder::open(const std::string& path) {
  std::shared_ptr<DataFolder> folder(new DataFolder(path));
  std::error_code ec;
  makePrivateDirectories(path, ec);  // a folder that is missing is made the player's only
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  // A folder the player may write but not list is still held, without reading it.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  if (fd < 0)
    folder->error_ = errno;
  else
    folder->fd_ = fd;
  return folder;
}

DataFolder::~DataFolder() {
  if (lock_fd_ >= 0) ::close(lock_fd_);  // the lock goes with the descriptor
  if (fd_ >= 0) ::close(fd_);
}

DataFolder::Lock DataFolder::lock(std::string& why) {
  if (lock_fd_ >= 0) return Lock::Held;
  if (fd_ < 0) {
    why = std::strerror(error_);
    return Lock::Unavailable;
  }
  // Never through a symlink, never waiting on a FIFO planted at the name.
  const int fd =
      ::openat(fd_, kLockFile, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return Lock::Unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = std::string("its lock file \"") + kLockFile + "\" is not a regular file";
    return Lock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    why = std::strerror(err);
    return err == EWOULDBLOCK ? Lock::Busy : Lock::Unavailable;
  }
  lock_fd_ = fd;
  return Lock::Held;
}

std::string DataFolder::whereabouts() const {
#ifdef __EMSCRIPTEN__
  return "";  // the page's own file system: nothing else moves the folder
#else
  struct stat held {};
  struct stat now {};
  if (fd_ < 0 || ::fstat(fd_, &held) != 0) return "";
  if (held.st_nlink == 0) return "removed";
  if (::stat(path_.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino)
    return "moved or replaced";
  return "";
#endif
}

}  // namespace sorvane
