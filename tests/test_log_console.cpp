// The console stays quiet: by default only warnings and errors reach standard error, --verbose
// shows every line, and the log file and the capture that scripts' expect-log reads keep every
// line whatever the console shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/options.h"
#include "engine/log.h"

namespace sorvane {
namespace {

std::string written(Log& log) {
  testing::internal::CaptureStderr();
  log.info("### camera_orthographic_size...5");
  log.warning("no template");
  log.error("cannot save");
  return testing::internal::GetCapturedStderr();
}

TEST(LogConsole, WarningsAndErrorsByDefaultEverythingWhenVerbose) {
  Log quiet;
  EXPECT_EQ(written(quiet), "warning: no template\nerror: cannot save\n");
  EXPECT_TRUE(quiet.contains("### camera_orthographic_size...5"));  // expect-log still sees it

  Log verbose;
  verbose.setEchoLevel(Log::Level::Info);
  EXPECT_EQ(written(verbose),
            "### camera_orthographic_size...5\nwarning: no template\nerror: cannot save\n");
}

TEST(LogConsole, TheFileKeepsEveryLine) {
  const auto path = std::filesystem::path(testing::TempDir()) / "sorvane-quiet-console.log";
  std::filesystem::remove(path);
  {
    Log log;
    ASSERT_TRUE(log.openFile(path.string()));
    written(log);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "### camera_orthographic_size...5\nwarning: no template\nerror: cannot save\n");
  std::filesystem::remove(path);
}

TEST(LogConsole, VerboseFlagReachesTheWorld) {
  for (bool verbose : {false, true}) {
    std::vector<std::string> args = {"--headless"};
    if (verbose) args.push_back("--verbose");
    const ParsedOptions parsed = parseOptions(args);
    ASSERT_TRUE(parsed.options) << parsed.line.error;
    EXPECT_EQ(makeWorldOptions(*parsed.options, ".").verbose_log, verbose);
  }
}

}  // namespace
}  // namespace sorvane
