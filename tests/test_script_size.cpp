// A runner script past the size cap is refused with the reason and status 1, from a file or from
// standard input, before it is read in whole; one at the cap runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/script.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

struct Exit {
  int status = -1;
  std::string err;
};

// The game headless on the script `script` names (a file, or "-" for the file `input` as its
// standard input).
Exit run(const std::string& script, const std::string& input = "") {
  const std::string command = std::string(SORVANE_BINARY) + " --headless --assets " +
                              test::fixtureAssets() + " --scene Scenes/Test --data-dir " +
                              test::tempDir("script-size-data") + " --script " + script +
                              (input.empty() ? "" : " < " + input) + " 2>&1 >/dev/null";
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

// A script of `bytes` bytes: one frame, then comment lines.
std::string script(size_t bytes) {
  const std::string path = test::tempDir("script-size") + "/big.script";
  std::string text = "frames 1\n";
  const std::string comment = "# " + std::string(61, '.') + "\n";
  while (text.size() + comment.size() <= bytes) text += comment;
  text += std::string(bytes - text.size(), '#');
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ScriptSize, AScriptPastTheCapIsRefused) {
  const std::string at_cap = script(kMaxScriptBytes);
  const Exit fits = run(at_cap);
  EXPECT_EQ(fits.status, 0) << fits.err;

  const std::string past = script(kMaxScriptBytes + 1);
  for (const auto& [how, r] :
       {std::pair{"a file", run(past)}, {"standard input", run("-", past)}}) {
    SCOPED_TRACE(how);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("is larger than the 1 MiB a script may be"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace sorvane
