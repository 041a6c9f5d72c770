// The key-value store: values, the file format, atomic commits, unreadable files moved aside,
// a refused write keeping the old save, and a crash at any instant leaving one complete set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"
#include "engine/store.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

// Binary mode keeps the bytes unchanged, so two results can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Store, ValuesSurviveARestartOfTheWorld) {
  test::TestWorld tw;
  tw->store().setInt("data_tuto", 1);
  tw->store().setFloat("data_volume", 0.5f);
  // Tab and newline separate fields and records in the file, so a key holding both only survives
  // if the store escapes them.
  tw->store().setInt("key with\ttab\nand newline", -7);
  tw.frames(1);  // committed at frame end
  tw.restart();
  EXPECT_EQ(tw->store().getInt("data_tuto"), 1);
  EXPECT_FLOAT_EQ(tw->store().getFloat("data_volume"), 0.5f);
  EXPECT_EQ(tw->store().getInt("key with\ttab\nand newline"), -7);
  EXPECT_EQ(tw->store().getInt("missing"), 0);
  EXPECT_EQ(tw->store().getInt("data_volume"), 0);  // a float key read as int: the fallback
}

// A store with no changes reports success from commit() without creating a file.
TEST(Store, NothingIsWrittenWhenNothingChanged) {
  std::string dir = test::tempDir("store");
  Log log;
  log.setEcho(false);
  KeyValueStore s(dir + "/save.store", log);
  EXPECT_TRUE(s.commit());
  EXPECT_FALSE(fs::exists(dir + "/save.store"));
  s.setInt("a", 1);
  EXPECT_TRUE(s.commit());
  auto t = fs::last_write_time(dir + "/save.store");
  // Setting the value already held does not mark the store dirty, so it gives the next commit
  // nothing to write.
  s.setInt("a", 1);  // same value
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(fs::last_write_time(dir + "/save.store"), t);
}

TEST(Store, UnreadableFilesAreMovedAsideAndTheGameStartsEmpty) {
  const char* bad[] = {"", "garbage", "sorvane-store 1\ni\ta\t1\n",   // no trailer
                       "sorvane-store 1\ni\ta\t1\nend 1 00000000\n",  // wrong sum
                       "sorvane-store 1\ni\ta\tx\nend 1 00000000\n"};
  for (const char* text : bad) {
    // A new directory for each text keeps the count of moved files at one per case.
    std::string dir = test::tempDir("store-bad");
    { std::ofstream(dir + "/save.store") << text; }
    Log log;
    log.setEcho(false);
    KeyValueStore s(dir + "/save.store", log);
    EXPECT_EQ(s.size(), 0u) << text;
    EXPECT_TRUE(log.contains("is unreadable; moved aside")) << text;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir))
      aside += e.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_EQ(aside, 1) << text;
  }
}

TEST(Store, EveryTruncationOfAGoodFileIsRejected) {
  std::map<std::string, std::variant<int, float>, std::less<>> v{{"a", 1}, {"b", 2.5f}, {"c", -3}};
  std::string text = KeyValueStore::serialize(v);
  std::map<std::string, std::variant<int, float>, std::less<>> out;
  ASSERT_TRUE(KeyValueStore::parse(text, out));
  EXPECT_EQ(out, v);
  // The prefixes run from the empty string to the text lacking only its last character, so even
  // losing the final newline counts as damage.
  for (size_t n = 0; n < text.size(); ++n)
    EXPECT_FALSE(KeyValueStore::parse(text.substr(0, n), out)) << n;
}

TEST(Store, ARefusedWriteKeepsThePreviousSave) {
  std::string dir = test::tempDir("store-full");
  std::string path = dir + "/save.store";
  {
    // This store is gone before the fork, so the child loads the save from disk like a new
    // process.
    Log log;
    log.setEcho(false);
    KeyValueStore s(path, log);
    s.setInt("level", 1);
    ASSERT_TRUE(s.commit());
  }
  const std::string before = slurp(path);
  // A child with a tiny file-size limit stands in for a full disk: its write fails part way.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ kills the process. Ignored, it lets the write return an error that
    // commit() can handle.
    signal(SIGXFSZ, SIG_IGN);
    // The header line "sorvane-store 1" with its newline already takes 16 bytes, so no entry fits
    // after it. The limit affects writing only, so the child can still load the old save.
    struct rlimit rl = {16, 16};
    setrlimit(RLIMIT_FSIZE, &rl);
    Log log;
    log.setEcho(false);
    KeyValueStore s(path, log);
    for (int i = 0; i < 100; ++i) s.setInt("filler" + std::to_string(i), i);
    bool ok = s.commit();
    // A failed expectation in the child would not reach the parent, so the outcome travels as the
    // exit status. _exit skips the test runner's exit handlers. The store must stay dirty so that
    // a later commit can try again.
    _exit(!ok && log.contains("the previous save is kept") && s.dirty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a child that exited normally has an exit status to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(slurp(path), before);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Each commit holds 21 keys and "gen" with the same number, so a file mixing two commits would
// show up as unequal values. The rounds share one file, and each child continues from the
// generation the last one left.
TEST(Store, AKillAtAnyInstantLeavesOneCompleteSet) {
  std::string dir = test::tempDir("store-kill");
  std::string path = dir + "/save.store";
  std::mt19937 rng(42);
  constexpr int kKeys = 21;
  for (int round = 0; round < 200; ++round) {
    pid_t pid = fork();
    // A failed fork must end the test here: with pid -1, the kill below would signal every process
    // this user may signal.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log log;
      log.setEcho(false);
      KeyValueStore s(path, log);
      int gen = s.getInt("gen");
      // The child never leaves this loop by itself, so it cannot run on into the parent's checks.
      for (;;) {
        ++gen;
        for (int k = 0; k < kKeys; ++k) s.setInt("k" + std::to_string(k), gen);
        s.setInt("gen", gen);
        s.commit();
      }
    }
    // Between 0.2 and 4 ms, so kills can land while loading, between commits or inside one. The
    // fixed seed repeats the delays, not the exact instants.
    usleep(std::uniform_int_distribution<int>(200, 4000)(rng));
    kill(pid, SIGKILL);
    // Waiting makes sure the child is gone before the parent opens the file.
    waitpid(pid, nullptr, 0);
    Log log;
    log.setEcho(false);
    KeyValueStore s(path, log);
    ASSERT_FALSE(log.contains("unreadable")) << "round " << round;
    if (s.size() == 0) continue;  // killed before the first commit
    ASSERT_EQ(s.size(), kKeys + 1u) << "round " << round;
    const int gen = s.getInt("gen");
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(s.getInt("k" + std::to_string(k)), gen) << "round " << round;
  }
}

}  // namespace
}  // namespace sorvane
