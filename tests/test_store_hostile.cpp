// The save folder as an attacker or a second copy of the game leaves it: two writers at once,
// FIFOs and symlinks where files should be, a save that cannot be opened, and a thousand copies
// set aside in one second. None may hang the game, write through a link or cost the save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs check in a child that is killed after `seconds` (a hang fails the test instead of
// stalling it); true when the check returned true.
bool inChild(const std::function<bool()>& check, unsigned seconds = 60) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) std::cerr << "the child ended by signal " << WTERMSIG(status) << "\n";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root reads and writes whatever the modes say; a check of modes runs as nobody.
void dropRoot() {
  if (geteuid() != 0) return;
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
}

std::string goodSave(int launches) {
  return KeyValueStore::serialize(Values{{"check", 1}, {"data_launch_count", launches}});
}

std::vector<std::string> warnings(const Log& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.level != Log::Level::Info) out.push_back(l.text);
  return out;
}

// Two writers on one save and a reader beside them: every read finds one whole save.
TEST(StoreHostile, TwoWritersAtOnceNeverLeaveAnEmptyOrPartSave) {
  const std::string dir = test::tempDir("hostile-writers");
  const std::string path = dir + "/save.store";
  std::ofstream(path, std::ios::binary) << goodSave(0);
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log log;
      log.setEcho(false);
      KeyValueStore s(path, log);
      for (int i = 1; i <= 1500; ++i) {
        s.setInt("data_launch_count", i * 2 + w);
        for (int k = 0; k < 20; ++k) s.setInt("k" + std::to_string(k), i);
        s.commit();
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  int reads = 0, bad = 0;
  for (;;) {
    Values v;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
      char buf[4096];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      ::close(fd);
      ++reads;
      bad += n <= 0 || !KeyValueStore::parse(std::string_view(buf, static_cast<size_t>(n)), v);
    } else {
      ++bad;  // the save is never missing either
    }
    int status = 0;
    if (waitpid(writers[0], &status, WNOHANG) == writers[0]) {
      waitpid(writers[1], &status, 0);
      break;
    }
  }
  EXPECT_GT(reads, 100);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  int temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir)) temporaries += e.path() != path;
  EXPECT_EQ(temporaries, 0);
}

// A FIFO makes an open for reading or writing wait for a peer for ever; a symlink sends the write
// to whatever file it names. Where the game writes, neither is followed.
TEST(StoreHostile, FifosAndSymlinksInTheDataFolderAreNeverFollowed) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir, const std::string& victim)> make;
  };
  const std::vector<Case> cases = {
      {"FIFOs at the temporary and the analytics names",
       [](const std::string& dir, const std::string&) {
         ASSERT_EQ(::mkfifo((dir + "/save.store.tmp").c_str(), 0644), 0);
         ASSERT_EQ(::mkfifo((dir + "/analytics.jsonl").c_str(), 0644), 0);
       }},
      {"symlinks at the temporary and the analytics names",
       [](const std::string& dir, const std::string& victim) {
         fs::create_symlink(victim, dir + "/save.store.tmp");
         fs::create_symlink(victim, dir + "/analytics.jsonl");
       }},
      {"a symlink as the save",
       [](const std::string& dir, const std::string& victim) {
         fs::create_symlink(victim, dir + "/save.store");
         fs::create_symlink(victim, dir + "/analytics.jsonl");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::tempDir("hostile-links");
    const std::string victim = test::tempDir("hostile-victim") + "/precious.txt";
    const std::string precious = goodSave(41);  // a good save, so a link as the save could load
    std::ofstream(victim, std::ios::binary) << precious;
    c.make(dir, victim);
    EXPECT_TRUE(inChild([&] {
      test::Game g(dir);
      g.boot();
      g.tw.frames(30);
      g.tw->analytics().event("test", "second");
      int analytics_warnings = 0;
      for (const std::string& w : warnings(g.tw->log()))
        analytics_warnings += w.rfind("analytics: cannot append", 0) == 0;
      if (analytics_warnings != 1 || g.main->data_launch_count != 1) {
        for (const std::string& w : warnings(g.tw->log())) std::cerr << w << "\n";
        return false;
      }
      return true;
    }));
    EXPECT_EQ(slurp(victim), precious) << "written through a link";
    EXPECT_EQ(fs::symlink_status(dir + "/save.store").type(), fs::file_type::regular);
    Values saved;
    EXPECT_TRUE(KeyValueStore::parse(slurp(dir + "/save.store"), saved));
  }
}

// Permission denied is no damage: the file stays as it is, nothing is saved over it, and the
// player is told.
TEST(StoreHostile, ASaveThatCannotBeOpenedIsKeptAndNotSavedOver) {
  const std::string dir = test::tempDir("hostile-mode000");
  const std::string path = dir + "/save.store";
  const std::string save = goodSave(7);
  std::ofstream(path, std::ios::binary) << save;
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  EXPECT_TRUE(inChild([&] {
    dropRoot();
    test::Game g(dir);
    g.boot();
    g.tw.frames(30);
    const Log& log = g.tw->log();
    const std::string notice = "Your saved game could not be opened. This game will not be saved.";
    const bool ok = log.contains("store: " + path + " cannot be opened (Permission denied)") &&
                    !log.contains("moved aside") && !log.contains("could not save") &&
                    g.tw.platform.notices == std::vector<std::string>{notice} &&
                    g.tw->field("Engine.notice") == Value(notice) && !g.tw->store().saving();
    if (!ok)
      for (const std::string& w : warnings(log)) std::cerr << w << "\n";
    return ok;
  }));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(slurp(path), save);
  int others = 0;
  for (const auto& e : fs::directory_iterator(dir)) others += e.path().filename() != "save.store";
  EXPECT_LE(others, 1);  // at most the analytics file
  EXPECT_FALSE(fs::exists(dir + "/analytics.jsonl") &&
               !fs::is_regular_file(dir + "/analytics.jsonl"));
}

// The name of a copy set aside has the second in it; a thousand and more of them in that second
// still leave a free name, and none is replaced.
TEST(StoreHostile, AsideNamesNeverRunOutWithinOneSecond) {
  const std::string dir = test::tempDir("hostile-aside");
  const std::string path = dir + "/save.store";
  const std::time_t now = std::time(nullptr);
  for (std::time_t t : {now, now + 1}) {  // the clock may pass a second meanwhile
    const std::string stem = path + ".unreadable-" + std::to_string(t);
    std::ofstream(stem) << "earlier";
    for (int n = 1; n <= 1000; ++n) std::ofstream(stem + "-" + std::to_string(n)) << "earlier";
  }
  std::ofstream(path, std::ios::binary) << "the latest bad save";
  Log log;
  log.setEcho(false);
  KeyValueStore store(path, log);
  EXPECT_TRUE(log.contains("is unreadable; moved aside")) << log.lines().back().text;
  EXPECT_EQ(store.takeNotice(), "Your saved game could not be read. A copy was kept.");
  EXPECT_TRUE(store.saving());
  int earlier = 0, latest = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string text = slurp(e.path().string());
    earlier += text == "earlier";
    latest += text == "the latest bad save";
  }
  EXPECT_EQ(earlier, 2002);
  EXPECT_EQ(latest, 1);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace sorvane
