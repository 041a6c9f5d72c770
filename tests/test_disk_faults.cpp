// Disk faults under the whole game: save files that cannot be read are set aside and the game
// starts fresh with a clear warning; a disk that refuses writes never costs the last complete
// save; and (a long test) a thousand kills during saves never leave less than the last one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

using MPC = MainProcessCode;
using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A player some way into the game: the tutorial done, two patients open, one of them cleared.
Values progress() {
  Values v{{"check", 1},
           {"data_is_review", 0},
           {"data_volume", 1.0f},
           {"data_launch_count", 4},
           {"data_review_count", 2},
           {"data_tuto", 1}};
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i) + "]";
    v["data_open[" + n] = i == 0 || i == 2 ? 1 : 0;
    v["data_step[" + n] = i == 0 ? 5 : i == 2 ? 2 : 0;
    v["data_step_finish[" + n] = i == 0 ? 4 : i == 2 ? 3 : 0;
  }
  return v;
}

std::vector<fs::path> asideFiles(const std::string& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".unreadable-") != std::string::npos)
      out.push_back(e.path());
  return out;
}

// Runs check in a child process and reports whether it returned true; the child's stderr says
// why not.
bool inChild(const std::function<bool()>& check) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(check() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(DiskFaults, AnUnreadableSaveIsSetAsideAndTheGameStartsFresh) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why;  // in the warning
  };
  const std::string good = KeyValueStore::serialize(progress());
  const std::vector<Case> cases = {
      {"an empty file", [](const std::string& p) { std::ofstream{p}; }, "(empty)"},
      {"a truncated save",
       [&](const std::string& p) { std::ofstream(p, std::ios::binary) << good.substr(0, 300); },
       "(not one complete save)"},
      {"binary garbage",
       [](const std::string& p) {
         std::mt19937 rng(7);
         std::string bytes(4096, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         std::ofstream(p, std::ios::binary) << bytes;
       },
       "(not one complete save)"},
      {"a 200 MB file",
       [](const std::string& p) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_EQ(::ftruncate(fd, 200 << 20), 0);  // sparse: no disk, no memory
         ::close(fd);
       },
       "(too large: 209715200 bytes)"},
      {"a directory", [](const std::string& p) { fs::create_directories(p + "/inside"); },
       "(not a regular file)"},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "(not a regular file)"},  // opening it would wait for a writer for ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::tempDir("disk-unreadable");
    const std::string path = dir + "/save.store";
    c.make(path);
    const auto before = fs::symlink_status(path).type();
    const uintmax_t size = fs::is_regular_file(path) ? fs::file_size(path) : 0;

    test::Game g(dir);
    g.boot();
    EXPECT_TRUE(g.tw->log().contains("is unreadable; moved aside")) << c.name;
    EXPECT_TRUE(g.tw->log().contains(c.why));
    const std::string notice = "Your saved game could not be read. A copy was kept.";
    EXPECT_EQ(g.tw.platform.notices, std::vector<std::string>{notice});
    EXPECT_EQ(g.tw->field("Engine.notice"), Value(notice));
    EXPECT_TRUE(g.tw->log().contains("=== RESET DATA ==="));
    EXPECT_EQ(g.main->main_state, MPC::STATE_RESOURCE);
    const auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), before);
    if (size) {
      EXPECT_EQ(fs::file_size(aside[0]), size);
    }

    // The fresh save is a good one, and the next launch continues from it.
    Values saved;
    ASSERT_TRUE(KeyValueStore::parse(slurp(path), saved));
    EXPECT_EQ(std::get<int>(saved["data_launch_count"]), 1);
    g.restart();
    g.boot();
    EXPECT_TRUE(g.tw->log().contains("=== CONTINUE DATA ==="));
    EXPECT_FALSE(g.tw->log().contains("unreadable"));
    EXPECT_EQ(g.main->data_launch_count, 2);
    EXPECT_EQ(asideFiles(dir).size(), 1u);
  }
}

TEST(DiskFaults, AnUnreadableSaveNeverReplacesOneSetAsideBefore) {
  const std::string dir = test::tempDir("disk-twice");
  const std::string path = dir + "/save.store";
  for (const char* text : {"first bad save", "second bad save"}) {  // within one second
    std::ofstream(path, std::ios::binary) << text;
    Log log;
    log.setEcho(false);
    KeyValueStore store(path, log);
    EXPECT_TRUE(log.contains("is unreadable; moved aside"));
  }
  std::vector<std::string> kept;
  for (const fs::path& p : asideFiles(dir)) kept.push_back(slurp(p.string()));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad save", "second bad save"}));
}

TEST(DiskFaults, AHugeSaveFileIsNeverReadIntoMemory) {
  const std::string dir = test::tempDir("disk-huge");
  const std::string path = dir + "/save.store";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_EQ(::ftruncate(fd, 200 << 20), 0);
  ::close(fd);
  // A fresh peak in a child: the store alone, against the 200 MB it must not hold.
  EXPECT_TRUE(inChild([&] {
    const long before = peakKilobytes();
    Log log;
    log.setEcho(false);
    KeyValueStore store(path, log);
    const long grown = peakKilobytes() - before;
    if (grown > 32 * 1024) std::cerr << "the store's load grew the peak by " << grown << " KiB\n";
    return grown <= 32 * 1024 && store.size() == 0;
  }));
}

TEST(DiskFaults, ARefusedWriteNeverCostsTheLastCompleteSave) {
  struct Case {
    const char* name;
    // Makes the fault around a data directory that holds a save (or cannot hold one); returns
    // the data directory the game is given.
    std::function<std::string(const std::string& dir)> make;
    bool had_save;
    bool in_child;  // the fault is a limit of the process
  };
  const std::vector<Case> cases = {
      {"a full disk",
       [](const std::string& dir) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit rl = {16, 16};  // every write past 16 bytes fails, as on a full disk
         setrlimit(RLIMIT_FSIZE, &rl);
         return dir;
       },
       true, true},
      {"a folder that takes no new file",
       [](const std::string& dir) {
         ::chmod(dir.c_str(), 0555);                    // the new save has nowhere to go
         ::chmod((dir + "/save.store").c_str(), 0644);  // and the old one is readable
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
         return dir;
       },
       true, true},
      {"a data directory below a file",
       [](const std::string& dir) {
         std::ofstream(dir + "/file") << "not a directory";
         return dir + "/file/data";  // root ignores modes; this path refuses root too
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::tempDir("disk-refused");
    const std::string path = dir + "/save.store";
    {
      Log log;
      log.setEcho(false);
      KeyValueStore s(path, log);
      for (const auto& [k, v] : progress()) {
        if (auto* i = std::get_if<int>(&v))
          s.setInt(k, *i);
        else
          s.setFloat(k, std::get<float>(v));
      }
      ASSERT_TRUE(s.commit());
    }
    const std::string before = slurp(path);

    // The game starts, says the disk refuses, and plays on from the save it loaded.
    auto plays = [&c, &dir] {
      const std::string data_dir = c.make(dir);
      test::Game g(data_dir);
      g.boot();
      g.tw.frames(30);
      Log& log = g.tw->log();
      int refusals = 0;  // said once, not once a frame
      for (const auto& l : log.lines()) refusals += l.text.rfind("store: could not save", 0) == 0;
      const bool ok =
          refusals == 1 &&
          g.tw.platform.notices == std::vector<std::string>{"The game cannot save right now."} &&
          log.contains(c.had_save ? "=== CONTINUE DATA ===" : "=== RESET DATA ===") &&
          g.main->main_state == MPC::STATE_RESOURCE && g.main->data_step[0] == (c.had_save ? 5 : 0);
      if (!ok)
        for (const auto& l : log.lines())
          if (l.level != Log::Level::Info) std::cerr << l.text << "\n";
      return ok;
    };
    if (c.in_child)
      EXPECT_TRUE(inChild(plays));
    else
      EXPECT_TRUE(plays());
    EXPECT_EQ(slurp(path), before);
    EXPECT_TRUE(asideFiles(dir).empty());
  }
}

// Also run by ctest under the label "long" (see tests/CMakeLists.txt).
TEST(DiskFaultsLong, DISABLED_AThousandKillsDuringSavesNeverLoseTheLastCompleteSave) {
  const std::string dir = test::tempDir("disk-kill");
  const std::string path = dir + "/save.store";
  std::mt19937 rng(2024);
  constexpr int kRounds = 1000;
  int last = 0;  // the generation of the last complete save seen
  int empty_rounds = 0;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_NONBLOCK), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The game's own save, generation after generation: every entry follows the generation.
      Log log;
      log.setEcho(false);
      KeyValueStore s(path, log);
      for (int gen = s.getInt("data_launch_count") + 1;; ++gen) {
        s.setInt("check", 1);
        s.setInt("data_is_review", gen % 2);
        s.setFloat("data_volume", static_cast<float>(gen % 2));
        s.setInt("data_launch_count", gen);
        s.setInt("data_review_count", gen);
        s.setInt("data_tuto", 1);
        for (int i = 0; i < 5; ++i) {
          const std::string n = std::to_string(i) + "]";
          s.setInt("data_open[" + n, 1);
          s.setInt("data_step[" + n, (gen + i) % 6);
          s.setInt("data_step_finish[" + n, (gen + i) % 6);
        }
        if (s.commit()) (void)!::write(ready[1], "s", 1);
      }
    }
    ::close(ready[1]);
    // Mostly mid-run, sometimes before the first save is through.
    const bool wait_first = std::uniform_int_distribution<int>(0, 4)(rng) != 0;
    char byte = 0;
    if (wait_first)
      for (int i = 0; i < 5000 && ::read(ready[0], &byte, 1) != 1; ++i) usleep(200);
    usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const bool saved = byte == 's' || ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);

    Log log;
    log.setEcho(false);
    KeyValueStore s(path, log);
    ASSERT_FALSE(log.contains("unreadable")) << "round " << round;
    if (s.size() == 0) {
      ASSERT_TRUE(last == 0 && !saved) << "round " << round << ": the save is gone";
      ++empty_rounds;
      continue;
    }
    ASSERT_EQ(s.size(), 21u) << "round " << round;
    const int gen = s.getInt("data_launch_count");
    ASSERT_GE(gen, last) << "round " << round << ": an older save came back";
    ASSERT_EQ(s.getInt("data_review_count"), gen) << "round " << round;
    ASSERT_EQ(s.getFloat("data_volume"), static_cast<float>(gen % 2)) << "round " << round;
    for (int i = 0; i < 5; ++i)
      ASSERT_EQ(s.getInt("data_step[" + std::to_string(i) + "]"), (gen + i) % 6)
          << "round " << round;
    last = gen;
  }
  EXPECT_LT(empty_rounds, kRounds / 2);
  // The game continues from the last of them.
  test::Game g(dir);
  g.boot();
  EXPECT_TRUE(g.tw->log().contains("=== CONTINUE DATA ==="));
  EXPECT_EQ(g.main->data_launch_count, last + 1);
}

}  // namespace
}  // namespace sorvane
