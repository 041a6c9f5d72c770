#include "engine/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/data_folder.h"
#include "engine/log.h"

namespace sorvane {

namespace {

constexpr std::string_view kHeader = "sorvane-store 1\n";
// A save is a few hundred bytes; a file anywhere near this is not one.
constexpr uintmax_t kMaxFileBytes = 1u << 20;
// Names tried for a copy set aside within one second before the aside gives up.
constexpr unsigned kMaxAsideNames = 1u << 20;
// A save's temporary files are "<save>.tmp-" and six random letters or digits.
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempSuffix = 6;
// Names tried for a temporary before the save gives up (taken ones are a stale file or a writer
// beside this one).
constexpr int kTempTries = 64;

std::string randomSuffix(std::random_device& seed) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(kTempSuffix, '\0');
  for (char& c : out) c = kChars[seed() % (sizeof kChars - 1)];
  return out;
}

// Bytes are taken as unsigned char, so the sum does not depend on whether plain char is signed on
// the platform that wrote the file.
uint32_t fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Keys are written with the three bytes that would break a line escaped.
std::string escapeKey(std::string_view k) {
  std::string out;
  for (char c : k) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

// Reverses escapeKey(). A lone backslash at the end or an unknown escape makes the key, and with
// it the whole file, invalid.
bool unescapeKey(std::string_view k, std::string& out) {
  out.clear();
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] != '\\') {
      out += k[i];
      continue;
    }
    if (++i >= k.size()) return false;
    if (k[i] == '\\')
      out += '\\';
    else if (k[i] == 'n')
      out += '\n';
    else if (k[i] == 't')
      out += '\t';
    else
      return false;
  }
  return true;
}

bool writeAll(int fd, std::string_view data) {
  // write() may take only part of the data, so the loop drops what was taken and goes on; a call
  // interrupted by a signal is simply repeated.
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

}  // namespace

KeyValueStore::KeyValueStore(std::shared_ptr<DataFolder> folder, std::string file, Log& log)
    : folder_(std::move(folder)), file_(std::move(file)), log_(log) {
  if (folder_) path_ = folder_->file(file_);
  load();
}

KeyValueStore::KeyValueStore(const std::string& path, Log& log)
    : KeyValueStore(path.empty() ? nullptr : DataFolder::open(folderOf(path)),
                    std::filesystem::path(path).filename().string(), log) {}

// A file of the folder, opened through the folder's descriptor; a folder that could not be opened
// fails every open with its own error.
int KeyValueStore::openFile(const std::string& name, int flags, unsigned mode) const {
  if (folder_->fd() < 0) {
    errno = folder_->error();
    return -1;
  }
  return ::openat(folder_->fd(), name.c_str(), flags | O_CLOEXEC, mode);
}

std::string KeyValueStore::serialize(
    const std::map<std::string, std::variant<int, float>, std::less<>>& values) {
  // The map is ordered, so the same contents give the same entries in the same order. The body is
  // built first because the trailer carries its checksum.
  std::string body;
  char buf[64];
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) {
      std::snprintf(buf, sizeof buf, "%d", *i);
      body += "i\t" + escapeKey(k) + "\t" + buf + "\n";
    } else {
      // Hexadecimal notation keeps every bit of the float, which a short decimal would not: 1.5,
      // for instance, is 0x1.8p+0.
      std::snprintf(buf, sizeof buf, "%a", static_cast<double>(std::get<float>(v)));
      body += "f\t" + escapeKey(k) + "\t" + buf + "\n";
    }
  }
  std::snprintf(buf, sizeof buf, "end %zu %08x\n", values.size(), fnv1a(body));
  return std::string(kHeader) + body + buf;
}

bool KeyValueStore::parse(std::string_view text,
                          std::map<std::string, std::variant<int, float>, std::less<>>& out) {
  out.clear();
  if (text.substr(0, kHeader.size()) != kHeader) return false;
  text.remove_prefix(kHeader.size());
  // The trailer is searched from the end because a key may contain "end " too. It must start a
  // line; with no entries it starts right after the header, at position 0.
  const size_t end = text.rfind("end ");
  if (end == std::string_view::npos || (end != 0 && text[end - 1] != '\n')) return false;
  std::string_view body = text.substr(0, end);
  std::string_view trailer = text.substr(end);
  size_t count = 0;
  unsigned sum = 0;
  char nl = 0;
  std::string t(trailer);
  // The %c must pick up the newline, so a trailer cut off before it gives two fields instead of
  // three and is refused.
  if (std::sscanf(t.c_str(), "end %zu %8x%c", &count, &sum, &nl) != 3 || nl != '\n') return false;
  if (t.size() != t.find('\n') + 1) return false;  // nothing after the trailer
  if (fnv1a(body) != sum) return false;
  while (!body.empty()) {
    size_t eol = body.find('\n');
    if (eol == std::string_view::npos) return false;
    std::string_view line = body.substr(0, eol);
    body.remove_prefix(eol + 1);
    size_t t1 = line.find('\t');
    // Escaped keys hold no raw tab, so the first and last tab are the two separators. The first
    // must sit at position 1, after a one-letter type.
    size_t t2 = line.rfind('\t');
    if (t1 != 1 || t2 == t1) return false;
    std::string key;
    if (!unescapeKey(line.substr(t1 + 1, t2 - t1 - 1), key)) return false;
    std::string num(line.substr(t2 + 1));
    if (line[0] == 'i') {
      int v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      // The whole text has to be consumed and fit an int; "12x" or an overflowing number fails the
      // file.
      if (r.ec != std::errc() || r.ptr != num.data() + num.size()) return false;
      out[key] = v;
    } else if (line[0] == 'f') {
      char* endp = nullptr;
      double d = std::strtod(num.c_str(), &endp);
      // strtod() leaves endp at the terminator for an empty string too, hence the separate test
      // for it.
      if (num.empty() || *endp != '\0') return false;
      out[key] = static_cast<float>(d);
    } else {
      return false;
    }
  }
  // A repeated key collapses into one map entry, so the size then falls short of the trailer's
  // count and the file is refused.
  return out.size() == count;
}

void KeyValueStore::load() {
  values_.clear();
  dirty_ = false;
  saving_ = true;
  if (!folder_) return;
  removeStaleTemporaries();
  // Never through a symlink, never waiting on a FIFO: what is there is looked at, not followed.
  const int fd = openFile(file_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return;  // a first launch, or no folder
  std::string why;
  if (fd < 0 && errno != ELOOP) {
    // Permission denied and the like: the file may be perfectly good, so it stays where it is
    // and nothing is saved over it.
    keepInPlace(std::strerror(errno));
    return;
  }
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<uintmax_t>(st.st_size) > kMaxFileBytes) {
    why = "too large: " + std::to_string(st.st_size) + " bytes";  // never read in whole
  } else {
    // Read at most one byte past the cap, whatever the size said a moment ago.
    std::string text(kMaxFileBytes + 1, '\0');
    size_t got = 0;
    int err = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    if (err) {
      ::close(fd);
      keepInPlace(std::strerror(err));
      return;
    }
    if (text.size() > kMaxFileBytes)
      why = "too large";
    else if (!parse(text, values_))
      why = text.empty() ? "empty" : "not one complete save";
  }
  if (fd >= 0) ::close(fd);
  if (why.empty()) return;
  values_.clear();
  setAside(why);
}

// Keeps the unreadable file for a person to look at, never over an earlier one, and starts empty.
// When no free name can be taken, the file stays where it is and nothing is saved over it.
void KeyValueStore::setAside(const std::string& why) {
  const int dir = folder_->fd();
  const std::string stem = file_ + ".unreadable-" + std::to_string(std::time(nullptr));
  std::string aside = stem;
  struct stat st {};
  for (unsigned n = 1; ::fstatat(dir, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n) {
    if (n == kMaxAsideNames) {
      log_.warning("store: " + path_ + " is unreadable (" + why +
                   "), and no free name is left to move it aside; it stays, and this game is "
                   "not saved");
      stopSaving("The game cannot save right now.");
      return;
    }
    aside = stem + "-" + std::to_string(n);
  }
  if (::renameat(dir, file_.c_str(), dir, aside.c_str()) != 0) {
    log_.warning("store: " + path_ + " is unreadable (" + why + "); moving it aside to " +
                 folder_->file(aside) + " failed: " + std::strerror(errno) +
                 "; it stays, and this game is not saved");
    stopSaving("The game cannot save right now.");
    return;
  }
  log_.warning("store: " + path_ + " is unreadable; moved aside to " + folder_->file(aside) + " (" +
               why + "); starting empty");
  notice_ = "Your saved game could not be read. A copy was kept.";
}

void KeyValueStore::keepInPlace(const std::string& why) {
  log_.warning("store: " + path_ + " cannot be opened (" + why +
               "); it is kept as it is, and this game is not saved");
  stopSaving("Your saved game could not be opened. This game will not be saved.");
}

void KeyValueStore::stopSaving(std::string notice) {
  values_.clear();
  saving_ = false;
  notice_ = std::move(notice);
}

// A temporary file left by a process killed in the middle of a save. Only the holder of the
// folder's lock removes them: it alone writes there, so none of them is being written. A folder
// that cannot be listed keeps them.
void KeyValueStore::removeStaleTemporaries() {
  if (!folder_->locked()) return;
  const int dir = folder_->fd();
  const int list = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list < 0) return;
  DIR* d = ::fdopendir(list);
  if (!d) {
    ::close(list);
    return;
  }
  const std::string prefix = file_ + kTempInfix;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    struct stat st {};
    if (name.size() == prefix.size() + kTempSuffix && name.substr(0, prefix.size()) == prefix &&
        ::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dir, e->d_name, 0);
  }
  ::closedir(d);
}

void KeyValueStore::reload() {
  load();
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // The stored type must match; a float under this key yields the fallback and is not converted.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

bool KeyValueStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void KeyValueStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  // Writing the same value again leaves the store clean, so setting it every frame costs no disk
  // write. The comparison includes the type: int 1 over float 1 counts as a change.
  if (it != values_.end() && it->second == std::variant<int, float>(value)) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void KeyValueStore::setFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  // A NaN never equals itself, so storing one marks the store dirty each time.
  if (it != values_.end() && it->second == std::variant<int, float>(value)) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void KeyValueStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void KeyValueStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool KeyValueStore::commit() {
  if (!dirty_ || !folder_) {
    dirty_ = false;
    return true;
  }
  if (!saving_) return false;  // the file that is there is kept; said once, when it was found
  // A name of this write's own (made with O_EXCL, readable by the player only): another writer's
  // truncating open can never reach the file that is renamed into place, nor can a link planted
  // at a fixed name redirect the write.
  std::random_device seed;
  std::string tmp;
  int fd = -1;
  for (int i = 0; i < kTempTries && fd < 0; ++i) {
    tmp = file_ + kTempInfix + randomSuffix(seed);
    fd = openFile(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  const std::string text = serialize(values_);
  // The new file reaches the disk before it replaces the old one, so not even a power cut can
  // leave an empty or half-written save behind the rename.
  bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok && ::renameat(folder_->fd(), tmp.c_str(), folder_->fd(), file_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  const std::string where = folder_->whereabouts();
  if (!ok) {
    if (fd >= 0) ::unlinkat(folder_->fd(), tmp.c_str(), 0);
    if (!failing_) {
      // A folder removed under the game is never made again by path: that path may be another
      // game's by now. What was played stays in memory, and each frame tries again.
      const std::string reason = where == "removed"
                                     ? "the data folder was removed while the game ran"
                                     : std::strerror(err ? err : errno);
      log_.warning("store: could not save " + path_ + ": " + reason +
                   "; the previous save is kept, and the progress since is kept in memory");
      notice_ = "The game cannot save right now.";
    }
    failing_ = true;
    return false;  // stays dirty: the next frame tries again
  }
  if (!where.empty() && !said_moved_) {
    log_.warning("store: the data folder " + folder_->path() + " was " + where +
                 " while the game ran; the game saves on into the folder it started with");
    said_moved_ = true;
  }
  if (failing_) log_.info("store: saved " + path_ + " again");
  failing_ = false;
  dirty_ = false;
  unsynced_ = true;
  return true;
}

bool KeyValueStore::sync() {
  if (!commit()) return false;
  if (!unsynced_ || !folder_) return true;
  bool ok = false;
  int fd = openFile(file_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd >= 0) {
    ok = ::fsync(fd) == 0;
    ::close(fd);
  }
  // A folder held without the right to read it cannot be synced; its file was.
  int dfd = openFile(".", O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ok = ::fsync(dfd) == 0 && ok;
    ::close(dfd);
  }
  if (ok) unsynced_ = false;
  return ok;
}

}  // namespace sorvane
