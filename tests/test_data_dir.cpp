// The default data folder of the game and of the development server: an absolute XDG_DATA_HOME,
// else ~/.local/share; a relative XDG_DATA_HOME is invalid and must not put the save (or the
// server's certificates) under whatever folder the program was started in.
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
}  // namespace sorvane
