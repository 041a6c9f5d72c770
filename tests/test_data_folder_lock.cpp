// One running game per data folder: a second copy, or a folder that cannot be locked, stops with
// status 2; the lock holds for a folder that can be written but not listed; and a folder moved or
// removed under a running game is never written through its path again.
#include "app/data_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/store.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

struct Exit {
  int status = -1;
  std::string err;
};

// The game run headless on data_dir; as_player runs it as an ordinary user (nobody, when the
// tests run as root, who would ignore the folder's modes).
Exit headless(const std::string& data_dir, const std::string& script, const std::string& flags = "",
              bool as_player = false) {
  const std::string user =
      as_player && geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = user + SORVANE_BINARY + " --headless --assets " +
                              test::shippedAssets() + " --master-data-host 127.0.0.1:9" +
                              " --data-dir " + data_dir + " --script " + script + " " + flags +
                              " 2>&1 >/dev/null";
  Exit r;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string playScript() {
  const std::string script = test::tempDir("lock-script") + "/play.script";
  std::ofstream(script) << "frames 2\n";
  return script;
}

// The launches a save counts; -1 when there is no whole save.
int launches(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  Values v;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (!in || !KeyValueStore::parse(text, v)) return -1;
  auto it = v.find("data_launch_count");
  return it == v.end() ? 0 : std::get<int>(it->second);
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderExitsWithStatus2) {
  const std::string dir = test::tempDir("lock-data");
  const std::string script = playScript();
  {
    std::shared_ptr<DataFolder> running;  // the first copy
    ASSERT_EQ(lockDataFolder(dir, true, running), 0);
    std::string why;
    EXPECT_EQ(DataFolder::open(dir)->lock(why), DataFolder::Lock::Busy);

    const Exit r = headless(dir, script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the game is already running on the data folder " + dir),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::ifstream(dir + "/save.store")) << "the second copy wrote the save";

    const Exit elsewhere = headless(test::tempDir("lock-other"), script);
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  }
  const Exit later = headless(dir, script);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_EQ(launches(dir + "/save.store"), 1);
}

// Write and search rights without the right to list (mode 0333): the player's own game takes
// the lock all the same, so a second copy is refused instead of playing on unlocked.
TEST(DataFolderLock, AFolderThatCannotBeListedIsLockedToo) {
  const std::string dir = test::tempDir("lock-0333");
  const std::string script = playScript();
  // The folder, and the lock file in it, are the player's own.
  const auto player = [](const std::string& file) {
    return geteuid() != 0 || ::chown(file.c_str(), 65534, 65534) == 0;
  };
  ASSERT_TRUE(player(dir));
  ASSERT_EQ(::chmod(dir.c_str(), 0333), 0);
  {
    std::shared_ptr<DataFolder> running;
    ASSERT_EQ(lockDataFolder(dir, true, running), 0);
    ASSERT_TRUE(player(dir + "/lock"));
    const Exit r = headless(dir, script, "", true);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
  }
  const Exit first = headless(dir, script, "", true);
  EXPECT_EQ(first.status, 0) << first.err;
  const Exit second = headless(dir, script, "", true);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(launches(dir + "/save.store"), 2);
}

// A folder whose lock cannot be taken at all stops the game with the reason, and nothing is
// written; --no-lock plays on it.
TEST(DataFolderLock, AFolderThatCannotBeLockedStopsTheGameUnlessAskedToPlayOn) {
  struct Case {
    const char* name;
    std::function<int(const std::string& lock)> make;
  };
  const std::vector<Case> cases = {
      {"a folder at the lock's name",
       [](const std::string& l) { return ::mkdir(l.c_str(), 0755); }},
      {"a FIFO at the lock's name", [](const std::string& l) { return ::mkfifo(l.c_str(), 0644); }},
  };
  const std::string script = playScript();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::tempDir("lock-unavailable");
    ASSERT_EQ(c.make(dir + "/lock"), 0);
    const Exit refused = headless(dir, script);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cannot lock the data folder " + dir), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--no-lock"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir + "/save.store"));

    const Exit unlocked = headless(dir, script, "--no-lock");
    EXPECT_EQ(unlocked.status, 0) << unlocked.err;
    EXPECT_EQ(launches(dir + "/save.store"), 1);
  }
}

// Game A runs on D; D is moved to D.old and game B starts on D. A saves on into D.old, the folder
// it locked, so B's launches are its own and none is lost.
TEST(DataFolderLock, AFolderMovedUnderARunningGameIsNeverWrittenThroughItsPath) {
  const std::string dir = test::tempDir("lock-moved");
  const std::string script = playScript();
  std::shared_ptr<DataFolder> a_folder;  // game A, as the game holds its folder
  ASSERT_EQ(lockDataFolder(dir, true, a_folder), 0);
  Log log;
  log.setEcho(false);
  KeyValueStore a(a_folder, "save.store", log);
  a.setInt("data_launch_count", 100);
  ASSERT_TRUE(a.commit());

  Analytics a_events(a_folder, "analytics.jsonl", log);

  fs::rename(dir, dir + ".old");
  for (int round = 1; round <= 3; ++round) {
    a.setInt("round", round);  // A saves between B's launches
    EXPECT_TRUE(a.commit());
    a_events.event("test", "game A");
    const Exit b = headless(dir, script);
    EXPECT_EQ(b.status, 0) << b.err;
  }
  EXPECT_EQ(launches(dir + "/save.store"), 3) << "game B lost launches";
  EXPECT_EQ(launches(dir + ".old/save.store"), 100);
  const auto events = [](const std::string& file) {
    std::ifstream in(file);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  EXPECT_NE(events(dir + ".old/analytics.jsonl").find("game A"), std::string::npos);
  EXPECT_EQ(events(dir + "/analytics.jsonl").find("game A"), std::string::npos);
  EXPECT_TRUE(log.contains("store: the data folder " + dir + " was moved or replaced"));
}

// A folder removed under the game is not made again: the save says it cannot, and what was played
// stays in memory.
TEST(DataFolderLock, AFolderRemovedUnderARunningGameIsNotMadeAgain) {
  const std::string dir = test::tempDir("lock-removed");
  std::shared_ptr<DataFolder> folder;
  ASSERT_EQ(lockDataFolder(dir, true, folder), 0);
  Log log;
  log.setEcho(false);
  KeyValueStore store(folder, "save.store", log);
  store.setInt("data_launch_count", 1);
  ASSERT_TRUE(store.commit());
  fs::remove_all(dir);
  store.setInt("data_launch_count", 2);
  EXPECT_FALSE(store.commit());
  EXPECT_FALSE(store.commit());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(log.contains("store: could not save " + dir +
                           "/save.store: the data folder was removed while the game ran"));
  EXPECT_EQ(store.takeNotice(), "The game cannot save right now.");
  EXPECT_EQ(store.getInt("data_launch_count"), 2);
  EXPECT_TRUE(store.dirty());
}

// A temporary may be another writer's save in flight; only the holder of the lock, the folder's
// one writer, takes them for stale.
TEST(DataFolderLock, OnlyTheLockHolderRemovesTemporaries) {
  const std::string dir = test::tempDir("lock-temporaries");
  const std::string temporary = dir + "/save.store.tmp-Ab12Cd";
  std::ofstream(temporary) << "a save in flight";
  Log log;
  log.setEcho(false);
  { KeyValueStore unlocked(dir + "/save.store", log); }
  EXPECT_TRUE(fs::exists(temporary));
  EXPECT_EQ(headless(dir, playScript(), "--no-lock").status, 0);
  EXPECT_TRUE(fs::exists(temporary));

  std::shared_ptr<DataFolder> folder;
  ASSERT_EQ(lockDataFolder(dir, true, folder), 0);
  KeyValueStore locked(folder, "save.store", log);
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(locked.getInt("data_launch_count"), 1);
}

}  // namespace
}  // namespace sorvane
