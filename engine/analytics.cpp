#include "engine/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/data_folder.h"
#include "engine/log.h"

namespace sorvane {

Analytics::Analytics(std::shared_ptr<DataFolder> folder, std::string file, Log& log)
    : folder_(std::move(folder)), file_(std::move(file)), log_(log) {
  if (folder_) path_ = folder_->file(file_);
}

void Analytics::event(const std::string& source, const std::string& name, const Value& values) {
  ++count_;
  if (!folder_) return;
  Value line = Value::object();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  line.set("time",
           static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) /
               1000.0);
  line.set("source", source);
  line.set("event", name);
  line.set("values", values);
  // Appended to only when it is a plain file of its own: never through a symlink, never blocked
  // on a FIFO; and only in the folder the game started with.
  if (folder_->fd() < 0) errno = folder_->error();
  const int fd =
      folder_->fd() < 0
          ? -1
          : ::openat(folder_->fd(), file_.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat st {};
  const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular) {
    if (!warned_)
      log_.warning("analytics: cannot append to " + path_ + " (" +
                   (fd < 0 ? std::string(std::strerror(errno)) : "not a regular file") +
                   "); events are not kept");
    warned_ = true;
    if (fd >= 0) ::close(fd);
    return;
  }
  const std::string text = line.dump() + "\n";
  // One write of the whole line, so lines of the game and of the stand-ins never interleave.
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) && !warned_) {
    log_.warning("analytics: cannot append to " + path_ + ": " + std::strerror(errno));
    warned_ = true;
  }
  ::close(fd);
}

}  // namespace sorvane
