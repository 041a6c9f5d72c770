// The config files of sorvane: where they are looked for, how a line is read, and how their
// settings rank: the command line over the player's file over the system's. A bad line is said
// and skipped, and never stops the game or hides the setting below it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/config_file.h"
#include "app/options.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

TEST(ConfigFile, PathsFollowXdgConfigHome) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(configFilePaths("/xdg", "/home/p"),
            (Paths{"/etc/sorvane/config", "/xdg/sorvane/config"}));
  EXPECT_EQ(configFilePaths("relative", "/home/p"),
            (Paths{"/etc/sorvane/config", "/home/p/.config/sorvane/config"}));
  EXPECT_EQ(configFilePaths(nullptr, "/home/p"),
            (Paths{"/etc/sorvane/config", "/home/p/.config/sorvane/config"}));
  EXPECT_EQ(configFilePaths(nullptr, nullptr), (Paths{"/etc/sorvane/config"}));
}

TEST(ConfigFile, LinesAreKeyEqualsValueAndTheRestIsSaidAndSkipped) {
  const std::string dir = test::tempDir("config");
  const std::string path = dir + "/config";
  std::ofstream(path) << "# the player's settings\n"
                         "\n"
                         "  master-data-host =  example.org:443  \r\n"
                         "data-dir=/tmp/x = y\n"
                         "no equals sign here\n"
                         "window =\n"
                         "= 540x960\n";
  std::ostringstream warnings;
  const auto entries = readConfigFile(path, warnings);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "master-data-host");
  EXPECT_EQ(entries[0].value, "example.org:443");
  EXPECT_EQ(entries[0].where, path + " line 3");
  EXPECT_EQ(entries[1].key, "data-dir");
  EXPECT_EQ(entries[1].value, "/tmp/x = y");  // only the first sign splits
  for (int line : {5, 6, 7})
    EXPECT_NE(warnings.str().find(path + " line " + std::to_string(line) + ": expected"),
              std::string::npos)
        << warnings.str();

  struct Unreadable {
    std::string path, said;  // said: "" for silence
  };
  std::ofstream(dir + "/huge") << std::string(70 * 1024, '#');
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const Unreadable cases[] = {
      {dir + "/missing", ""},
      {dir, "not a regular file"},
      {dir + "/fifo", "not a regular file"},  // opened without blocking, never read
      {dir + "/huge", "larger than 64 KiB"},
  };
  for (const Unreadable& c : cases) {
    std::ostringstream said;
    EXPECT_TRUE(readConfigFile(c.path, said).empty()) << c.path;
    if (c.said.empty())
      EXPECT_EQ(said.str(), "") << c.path;
    else
      EXPECT_NE(said.str().find(c.said), std::string::npos) << said.str();
  }
}

TEST(ConfigFile, CommandLineOverUserOverSystemAndBadEntriesSkipped) {
  const std::string dir = test::tempDir("config-rank");
  std::ofstream(dir + "/ca.pem") << "x";
  auto entry = [](std::string key, std::string value, std::string where) {
    return ConfigEntry{std::move(key), std::move(value), std::move(where)};
  };
  // Lowest first: the system's file, then the player's.
  const std::vector<ConfigEntry> config = {
      entry("master-data-host", "system.example:443", "system line 1"),
      entry("ca-file", dir + "/ca.pem", "system line 2"),
      entry("fullscreen", "true", "system line 3"),
      entry("window", "720x1280", "system line 4"),
      entry("verbose", "yes", "system line 5"),
      entry("master-data-host", "user.example:8443", "user line 1"),
      entry("ca-file", dir + "/missing.pem", "user line 2"),  // unreadable: the system's stays
      entry("fullscreen", "false", "user line 3"),            // a switch turned back off
      entry("window", "10x10", "user line 4"),                // refused: the system's stays
      entry("seed", "7", "user line 5"),                      // a flag of one run only
      entry("colour", "blue", "user line 6"),                 // no such setting
      entry("verbose", "perhaps", "user line 7"),
  };
  std::ostringstream warnings;
  auto parsed = parseOptions({}, config, warnings);
  ASSERT_TRUE(parsed.options) << parsed.line.error;
  AppOptions o = *parsed.options;
  EXPECT_EQ(o.master_data_host, "user.example:8443");
  EXPECT_EQ(o.ca_file, dir + "/ca.pem");
  EXPECT_FALSE(o.fullscreen);
  EXPECT_EQ(o.window_w, 720);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.seed, 1u);
  const std::string said = warnings.str();
  for (const char* line : {"user line 2: cannot read", "user line 4: --window: must be from 64",
                           "user line 5: unknown key \"seed\"", "user line 6: unknown key",
                           "user line 7: verbose must be true or false"})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;

  // The command line has the last word, and a refusal there is still a refusal.
  std::ostringstream quiet;
  parsed = parseOptions({"--master-data-host", "flag.example:1", "--fullscreen"}, config, quiet);
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->master_data_host, "flag.example:1");
  EXPECT_TRUE(parsed.options->fullscreen);
  EXPECT_FALSE(parseOptions({"--window", "1x1"}, config, quiet).options);
}

TEST(ConfigFile, PathsUnderHomeAreTakenAsAShellWould) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) GTEST_SKIP() << "no HOME";
  std::ostringstream warnings;
  auto parsed = parseOptions({}, {{"data-dir", "~/games/sorvane", "user line 1"}}, warnings);
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->data_dir, std::string(home) + "/games/sorvane");
}

}  // namespace
}  // namespace sorvane
