// The command line of sorvane: values land in the options, every refusal names the flag and why,
// --help gives every option's default, and the files and folders the options name are checked
// before start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

// Checks the two steps between the command line and start-up. parseOptions() turns the arguments
// into either filled options or an error text, and checkOptions() then looks at the files and
// folders those options name, returning an empty string when all is well. The help text is read
// back as data and its flags are fed to the parser, so the two cannot drift apart unnoticed.
TEST(Options, ValuesLandInTheirFields) {
  auto parsed = parseOptions({"--headless", "--seed=7", "--window", "720x1280", "--ads", "nofill",
                              "--master-data-host", "127.0.0.1:8443", "--script", "-"});
  // An ASSERT, because the next line dereferences the options, which are empty after a refusal.
  ASSERT_TRUE(parsed.options) << parsed.line.error;
  const AppOptions& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.window_w, 720);
  EXPECT_EQ(o.window_h, 1280);
  EXPECT_EQ(o.ads, "nofill");
  EXPECT_EQ(o.master_data_host, "127.0.0.1:8443");
  EXPECT_EQ(o.script, "-");
}

TEST(Options, RefusalsNameTheFlagAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string flag, why;
  };
  // The twenty nines exceed the largest 64-bit number, 18446744073709551615, and must be reported
  // as out of range, not as no number. An empty value and a missing one are also told apart.
  const Case cases[] = {
      {{"--seed", "x"}, "--seed", "not a whole number"},
      {{"--seed", "99999999999999999999"}, "--seed", "must be from"},
      {{"--window", "10x10"}, "--window", "must be from 64"},
      {{"--window", "540"}, "--window", "WIDTHxHEIGHT"},
      {{"--ads", "maybe"}, "--ads", "fill or nofill"},
      {{"--master-data-host", "example.org"}, "--master-data-host", "HOST:PORT"},
      {{"--master-data-host", "example.org:0"}, "--master-data-host", "port must be from 1"},
      {{"--master-data-host", "a/b:80"}, "--master-data-host", "HOST:PORT"},
      {{"--script="}, "--script", "not an empty value"},
      {{"--data-dir", ""}, "--data-dir", "not an empty value"},
      {{"--log"}, "--log", "needs FILE"},
      {{"--headless=1"}, "--headless", "takes no value"},
      {{"--frob"}, "--frob", "unknown option"},
  };
  for (const Case& c : cases) {
    auto parsed = parseOptions(c.args);
    EXPECT_FALSE(parsed.options) << c.args[0];
    EXPECT_NE(parsed.line.error.find(c.flag), std::string::npos) << parsed.line.error;
    EXPECT_NE(parsed.line.error.find(c.why), std::string::npos) << parsed.line.error;
  }
}

TEST(Options, HelpGivesEveryOptionItsDefault) {
  // One entry per flag: its first line, with the wrapped lines under it joined on.
  std::istringstream lines(usage());
  std::vector<std::string> entries;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    // Two spaces and a dash start an entry, four spaces continue it, and other lines are passed
    // over. Joining matters because a default may be wrapped onto a later line.
    if (line.rfind("  -", 0) == 0)
      entries.push_back(line);
    else if (!entries.empty() && line.rfind("    ", 0) == 0)
      entries.back() += " " + line.substr(line.find_first_not_of(' '));
  }
  for (const std::string& entry : entries) {
    // In "  --seed N" the flag starts at 2 and the next space is at 8, so 8 - 2 = 6 characters
    // give "--seed".
    const std::string flag = entry.substr(2, entry.find(' ', 2) - 2);
    if (flag == "-h," || flag == "-V,") continue;
    EXPECT_NE(entry.find("(default: "), std::string::npos) << entry;
    // The flag that help lists is one the parser knows.
    EXPECT_EQ(parseOptions({flag}).line.error.find("unknown option"), std::string::npos) << flag;
  }
  // Without this, a change of layout that left no entries would let the loop above pass unseen.
  EXPECT_GE(entries.size(), 17u);
}

TEST(Options, NamedFilesAndFoldersAreCheckedBeforeStartUp) {
  const std::string dir = test::tempDir("options");
  std::ofstream(dir + "/file") << "x";
  fs::create_directories(dir + "/assets/Scenes");

  AppOptions good;
  good.script = dir + "/file";
  good.ca_file = dir + "/file";
  good.assets_dir = dir + "/assets";
  // Neither folder exists yet; checkOptions() has to create both levels.
  good.data_dir = dir + "/new/save";
  EXPECT_EQ(checkOptions(good), "");
  EXPECT_TRUE(fs::is_directory(dir + "/new/save"));

  struct Case {
    void (*change)(AppOptions&, const std::string&);
    std::string want;
  };
  // In the last case a regular file stands where a parent folder is needed, so the folder cannot
  // be created.
  const Case cases[] = {
      {[](AppOptions& o, const std::string& d) { o.script = d + "/missing.script"; },
       "--script: cannot read"},
      {[](AppOptions& o, const std::string& d) { o.assets_dir = d; }, "--assets: "},
      {[](AppOptions& o, const std::string& d) { o.ca_file = d + "/missing.pem"; },
       "--ca-file: cannot read"},
      {[](AppOptions& o, const std::string& d) { o.data_dir = d + "/file/save"; },
       "--data-dir: cannot create"},
  };
  for (const Case& c : cases) {
    // A fresh copy, so each case breaks one option and the others stay valid.
    AppOptions o = good;
    c.change(o, dir);
    EXPECT_EQ(checkOptions(o).rfind(c.want, 0), 0u) << checkOptions(o);
  }
}

}  // namespace
}  // namespace sorvane
