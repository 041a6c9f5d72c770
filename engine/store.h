// The persistent key-value store of ints and floats. Writes are buffered and committed atomically
// (a temporary file of the write's own, fsync, rename), so a crash at any instant leaves the old or
// the new complete set on disk; sync() also makes the rename itself durable (fsync of the folder),
// which the world does on pause and quit. Every file is reached through the data folder held
// open, never by path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace sorvane {

class DataFolder;
class Log;

class KeyValueStore {
 public:
  // The file `file` of the folder; a null folder keeps the values in memory only.
  KeyValueStore(std::shared_ptr<DataFolder> folder, std::string file, Log& log);
  KeyValueStore(const std::string& path, Log& log);  // folder/file, opened unlocked; "": memory
  ~KeyValueStore() = default;

  int getInt(std::string_view key, int fallback = 0) const;  // a missing key reads the fallback
  float getFloat(std::string_view key, float fallback = 0) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);
  void deleteAll();

  bool dirty() const { return dirty_; }
  bool commit();  // writes the whole set if anything changed; false when the disk refused
  bool sync();    // commits, then waits until what was committed is on the disk itself
  void reload();  // reads the file again, dropping uncommitted changes

  // What the player should be told about the save since the last call ("" when nothing): a file
  // set aside, a file kept but not saved over, a disk that refuses the save.
  std::string takeNotice() { return std::exchange(notice_, {}); }
  bool saving() const { return saving_; }  // false: a file that could not be read is kept as is

  const std::string& path() const { return path_; }
  size_t size() const { return values_.size(); }

  // The file format, shared with the tools that check it.
  static std::string serialize(
      const std::map<std::string, std::variant<int, float>, std::less<>>& v);
  static bool parse(std::string_view text,
                    std::map<std::string, std::variant<int, float>, std::less<>>& out);

 private:
  void load();
  void setAside(const std::string& why);
  void keepInPlace(const std::string& why);
  void stopSaving(std::string notice);
  void removeStaleTemporaries();
  int openFile(const std::string& name, int flags, unsigned mode = 0) const;
  std::shared_ptr<DataFolder> folder_;
  std::string file_;  // the save's name in the folder
  std::string path_;  // folder and name, for the log and for readers of the file
  Log& log_;
  std::map<std::string, std::variant<int, float>, std::less<>> values_;
  bool dirty_ = false;
  bool failing_ = false;     // the last commit failed; log again only once it works
  bool unsynced_ = false;    // committed since the last sync()
  bool saving_ = true;       // false while a file that could not be read is kept in place
  bool said_moved_ = false;  // the folder's move is logged once
  std::string notice_;
};

}  // namespace sorvane
