// One running game per data folder: a second copy says so and exits with status 2, and the
// folder is free again once the first has ended.
#include "app/data_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_world.h"

namespace sorvane {
namespace {

struct Exit {
  int status = -1;
  std::string err;
};

Exit headless(const std::string& data_dir, const std::string& script) {
  const std::string command = std::string(SORVANE_BINARY) + " --headless --assets " +
                              test::shippedAssets() + " --master-data-host 127.0.0.1:9" +
                              " --data-dir " + data_dir + " --script " + script +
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

TEST(DataFolderLock, ASecondCopyOnTheSameFolderExitsWithStatus2) {
  const std::string dir = test::tempDir("lock-data");
  const std::string script = test::tempDir("lock-script") + "/play.script";
  std::ofstream(script) << "frames 2\n";
  {
    DataFolderLock running;  // the first copy
    std::string why;
    ASSERT_EQ(running.acquire(dir, why), DataFolderLock::Result::Locked) << why;
    DataFolderLock second;
    EXPECT_EQ(second.acquire(dir, why), DataFolderLock::Result::Busy);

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
  EXPECT_TRUE(std::ifstream(dir + "/save.store"));
}

}  // namespace
}  // namespace sorvane
