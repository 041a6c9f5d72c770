// The default data folder of the game and of the development server: an absolute XDG_DATA_HOME,
// else ~/.local/share; a relative XDG_DATA_HOME is invalid and must not put the save (or the
// server's certificates) under whatever folder the program was started in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/data_dir.h"

namespace sorvane {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, AnAbsoluteXdgFolderElseHomeElseNone) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg", "/home/p", "/xdg/sorvane"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/sorvane"},
      {"", "/home/p", "/home/p/.local/share/sorvane"},
      {nullptr, "/home/p", "/home/p/.local/share/sorvane"},
      {"relative/xdg", "", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(userDataDir("sorvane"), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

// Saves and the data server's key live in these folders: each one made is the player's only, one
// that was there is left as it was, and a file in the way is an error rather than a crash.
TEST(DataDir, FoldersAreMadeForThePlayerOnly) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(testing::TempDir()) / "private-dirs";
  fs::remove_all(root);
  fs::create_directories(root / "shared");
  fs::permissions(root / "shared", fs::perms(0755));
  std::ofstream(root / "file") << "x";
  const mode_t old_mask = ::umask(022);
  std::error_code ec;
  EXPECT_TRUE(makePrivateDirectories((root / "shared/new/save").string(), ec)) << ec.message();
  EXPECT_TRUE(makePrivateDirectories((root / "shared/new/save/").string(), ec)) << "made twice";
  EXPECT_FALSE(makePrivateDirectories((root / "file/save").string(), ec));
  EXPECT_TRUE(ec) << "a file in the way";
  ::umask(old_mask);
  auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(root / "shared"), 0755u);
  EXPECT_EQ(mode(root / "shared/new"), 0700u);
  EXPECT_EQ(mode(root / "shared/new/save"), 0700u);
  fs::remove_all(root);
}

}  // namespace
}  // namespace sorvane
