// The folder the game keeps its files in, held open from the start. Its files are opened, renamed
// and removed through that descriptor, never by path, so a folder moved or replaced under a
// running game is never written through whatever its path names later. One process at a time
// holds a folder's lock.
#pragma once

#include <memory>
#include <string>

namespace sorvane {

class DataFolder {
 public:
  enum class Lock { Held, Busy, Unavailable };

  // Opens the folder at path, creating it first when missing. A folder that cannot be opened
  // still gives an object: every file operation through it fails with error().
  static std::shared_ptr<DataFolder> open(const std::string& path);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // Takes the folder's lock for the life of this object (a lock file inside it, so a folder that
  // can be written but not listed is locked too). Busy: another process holds it.
  Lock lock(std::string& why);
  bool locked() const { return lock_fd_ >= 0; }

  int fd() const { return fd_; }        // -1 when the folder could not be opened
  int error() const { return error_; }  // errno of the failed open, else 0
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // "" while the folder is still there under its path; else what became of it, for a log line.
  std::string whereabouts() const;

 private:
  explicit DataFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  int lock_fd_ = -1;
};

}  // namespace sorvane
