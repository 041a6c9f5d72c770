// Log lines from outside text: control characters are written out, so a server's answer can
// neither start a line of its own nor send the terminal escape sequences.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

TEST(Log, ControlCharactersAreWrittenOut) {
  const struct {
    std::string raw, written;
  } cases[] = {
      {"plain text, caf\u00e9 \u2713", "plain text, caf\u00e9 \u2713"},
      {"a\nwarning: forged line", "a\\nwarning: forged line"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"c1 \u0085 \u009b", "c1 \\u0085 \\u009b"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeControls(c.raw), c.written) << c.written;
}

TEST(Log, AServersTextStaysOnOneLineOfTheFile) {
  const std::string path = test::tempDir("log") + "/log.txt";
  {
    Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(path));
    log.warning("http: answer \"ok\r\nerror: forged\x1b[31m\"");
    EXPECT_EQ(log.lines().back().text, "http: answer \"ok\\r\\nerror: forged\\x1b[31m\"");
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "warning: http: answer \"ok\\r\\nerror: forged\\x1b[31m\"\n");
}

}  // namespace
}  // namespace sorvane
