// The runner's clock and downloads: a headless run reaches each point of a script on the same
// frame whether the data server answers at once or 300 ms later, because the next frame waits
// for the downloads in flight (engine/platform/download_hold.h).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_world.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

// The frames at which the game reaches the opening and shows the maker's ad on the title, against
// a server answering with `fault`, as the headless game's dumps give them.
std::string framesAgainst(const devserver::Fault& fault) {
  devserver::DevServer server;
  devserver::DevServerOptions o;
  o.assets_dir = SORVANE_SOURCE_ASSETS;
  o.data_dir = test::tempDir("hold-certs");
  o.fault = fault;
  o.log = [](const std::string&) {};
  const auto started = server.start(o);
  EXPECT_TRUE(started.ok) << started.error;
  const std::string script = test::tempDir("hold-script") + "/frames.script";
  // The master data's download, then the maker's own ad and its picture on the title.
  std::ofstream(script) << "until MainProcessCode.main_state == 1500 within 25\ndump\n"
                           "wait 1\ntap INPUT_BUTTON_SKIP\n"
                           "until AdManager.state == \"shown\" within 10\ndump\n";
  const std::string command = std::string(SORVANE_BINARY) + " --headless --assets " +
                              test::shippedAssets() + " --data-dir " + test::tempDir("hold-data") +
                              " --master-data-host 127.0.0.1:" + std::to_string(started.port) +
                              " --ca-file " + started.ca_file + " --script " + script + " 2>&1";
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return "cannot run the game";
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed: " + out;
  std::string frames;
  for (size_t at = out.find("\"Engine.frame\":"); at != std::string::npos;
       at = out.find("\"Engine.frame\":", at + 1))
    frames += out.substr(at, out.find(',', at) - at) + " ";
  return frames.empty() ? "no dump: " + out : frames;
}

TEST(DownloadHold, ASlowServerChangesNoFrame) {
  const std::string prompt = framesAgainst(devserver::Fault{});
  EXPECT_EQ(prompt.rfind("\"Engine.frame\":", 0), 0u) << prompt;
  EXPECT_EQ(framesAgainst(*devserver::Fault::parse("delay:300")), prompt);
}

}  // namespace
}  // namespace sorvane
#endif  // SORVANE_HAVE_DEVSERVER
