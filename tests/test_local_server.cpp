// The data server the game starts for itself when nothing names one: found only where the package
// puts it, trusted only with the line it prints, and never outliving the game, whether the game
// stops it or dies.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/local_server.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace sorvane {
namespace {

// Whether the process is gone or only a zombie waiting for a parent that is not us.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  // A missing or unreadable stat file means the process has been reaped and its /proc entry is
  // gone, which counts as ended.
  if (!std::getline(stat, text)) return true;
  // The command name stands in parentheses and may itself hold spaces or a ')', so the search runs
  // from the end. In "12 (a) b) Z 1" the last ')' is the one before " Z", and two characters on is
  // the state letter.
  const auto paren = text.rfind(')');
  return paren != std::string::npos && text.substr(paren + 2, 1) == "Z";
}

// Polls every 20 ms, because a process that is not our child cannot be waited for with waitpid.
// The deadline is checked after a look, so even a zero limit gets one.
bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string script(const std::string& dir, const std::string& name, const std::string& body) {
  const std::string path = dir + "/" + name;
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before it is made executable and run.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms(0755));
  return path;
}

TEST(LocalServer, OnlyALocalDefaultAndAnInstalledServerCount) {
  for (const char* local : {"127.0.0.1:8443", "127.1.2.3:1", "localhost:8443", "[::1]:443"})
    EXPECT_TRUE(isLoopbackHost(local)) << local;
  // "127example.org" begins like a loopback address but is a name that could resolve anywhere, so
  // a bare prefix match on "127" would not do. An empty host is not local either.
  for (const char* remote : {"example.org:443", "10.0.0.1:8443", "127example.org:1", ""})
    EXPECT_FALSE(isLoopbackHost(remote)) << remote;

  const std::string root = test::tempDir("packaged-server");
  fs::create_directories(root + "/games");
  fs::create_directories(root + "/bin");
  EXPECT_EQ(findPackagedServer(root + "/games"), "");
  const std::string in_bin = script(root + "/bin", "sorvane-devserver", "exit 0");
  EXPECT_EQ(findPackagedServer(root + "/games"), in_bin);
  // With a program in both places, the one in the game's own directory wins over the one in the
  // neighbouring bin.
  const std::string beside = script(root + "/games", "sorvane-devserver", "exit 0");
  EXPECT_EQ(findPackagedServer(root + "/games"), beside);
  fs::permissions(beside, fs::perms(0644));  // not a program
  EXPECT_EQ(findPackagedServer(root + "/games"), in_bin);
}

#if defined(SORVANE_DEVSERVER_BINARY)

TEST(LocalServer, StartsOnAFreePortAndIsGoneAfterStop) {
  const std::string data = test::tempDir("local-server");
  LocalServer server;
  std::string host, ca_file, why;
  ASSERT_TRUE(
      server.start(SORVANE_DEVSERVER_BINARY, data + "/devserver", false, 15000, host, ca_file, why))
      << why;
  // rfind with position 0 can match only at the start, which makes it a prefix test. The port
  // after it differs from run to run and is not compared.
  EXPECT_EQ(host.rfind("127.0.0.1:", 0), 0u) << host;
  EXPECT_EQ(ca_file, data + "/devserver/ca.pem");
  EXPECT_TRUE(fs::exists(ca_file));
  // It listens where it said.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(std::stoi(host.substr(host.find(':') + 1))));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ::close(s);
  // The pid has to be copied before stop(), which resets it to -1.
  const pid_t pid = server.pid();
  server.stop();
  // Signal 0 delivers nothing and just asks whether the pid exists. A zombie still exists, so -1
  // here also proves that stop() waited for its child.
  EXPECT_EQ(::kill(pid, 0), -1) << "still there, or not reaped";
  EXPECT_EQ(server.pid(), -1);
}

TEST(LocalServer, AServerThatSaysAnythingElseIsStoppedAndNamed) {
  const std::string dir = test::tempDir("odd-servers");
  struct Case {
    const char* name;
    std::string body;
    const char* why;
  };
  // "exec" makes the sleeper take over the shell's pid, so stopping that pid leaves no child
  // behind. "elsewhere" and "no-ca" print nearly the right line, but with an address off this
  // machine and an empty certificate path. "stubborn" ignores SIGTERM and has to be killed.
  const Case cases[] = {
      {"fails", "echo 'sorvane-devserver: cannot write certificates' >&2; exit 1",
       "cannot write certificates"},
      {"silent", "exit 0", "ended without a word"},
      {"chatty", "echo hello; exec sleep 30", "said \"hello\""},
      {"elsewhere", "echo 'listening https://10.0.0.1:80 ca=/tmp/ca.pem'; exec sleep 30", "said"},
      {"no-ca", "echo 'listening https://127.0.0.1:80 ca='; exec sleep 30", "said"},
      {"mute", "exec sleep 30", "no answer within"},
      {"stubborn", "trap '' TERM; while :; do sleep 0.1; done", "no answer within"},
  };
  for (const Case& c : cases) {
    LocalServer server;
    std::string host, ca_file, why;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        server.start(script(dir, c.name, c.body), dir + "/data", false, 500, host, ca_file, why))
        << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(server.pid(), -1) << c.name;
    // Half a second for the line, three for a server that will not stop to be killed.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << c.name;
  }
}

TEST(LocalServer, TheServerGoesWhenTheGameDies) {
  const std::string data = test::tempDir("orphan-server");
  // Carries the server's pid out of the process that is about to die.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t game = ::fork();
  if (game == 0) {
    // A game that dies with its server running and nothing stopping it.
    LocalServer server;
    // SIGKILL runs no destructors, so nothing in LocalServer's own clean-up can be what ends the
    // server here.
    std::string host, ca_file, why;
    pid_t pid = server.start(SORVANE_DEVSERVER_BINARY, data, false, 15000, host, ca_file, why)
                    ? server.pid()
                    : -1;
    (void)!::write(report[1], &pid, sizeof pid);
    ::raise(SIGKILL);
  }
  ::close(report[1]);
  pid_t pid = -1;
  // The parent has closed its own write end, so a child that dies before writing gives a short
  // read and a failure, not a test that hangs.
  ASSERT_EQ(::read(report[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
  ::close(report[0]);
  int status = 0;
  ::waitpid(game, &status, 0);
  // A pid of -1 means the server did not start. There is no /proc/-1, so ended() would call it
  // gone and the check below would pass for nothing.
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(endsWithin(pid, std::chrono::seconds(3)));
  // Keeps a failed run from leaving a server behind.
  if (!ended(pid)) ::kill(pid, SIGKILL);
}

TEST(LocalServer, StartedOnlyWhenNothingNamesAServer) {
  const std::string root = test::tempDir("use-local-server");
  fs::create_directories(root + "/games");
  fs::create_directories(root + "/none");
  fs::create_symlink(SORVANE_DEVSERVER_BINARY, root + "/games/sorvane-devserver");
  struct Case {
    const char* flag_host;   // --master-data-host or a config file's
    const char* build_host;  // Config/build.json's
    const char* dir;         // where the program is
    bool started;
  };
  // In the second case the named host is itself a loopback address, yet no server starts: an
  // explicit choice counts even when it is local.
  const Case cases[] = {
      {"", "127.0.0.1:8443", "games", true},
      {"127.0.0.1:9000", "127.0.0.1:8443", "games", false},
      {"", "example.org:443", "games", false},
      {"", "127.0.0.1:8443", "none", false},
  };
  for (const Case& c : cases) {
    AppOptions o;
    o.master_data_host = c.flag_host;
    WorldOptions wo;
    wo.data_dir = root + "/data";
    // The settings hold the merged value, so they alone cannot tell a flag from a build default.
    // The flag is therefore passed in the options as well.
    wo.settings.set("master_data_host", *c.flag_host ? c.flag_host : c.build_host);
    LocalServer server;
    useLocalServer(o, root + "/" + c.dir, wo, server);
    EXPECT_EQ(server.pid() > 0, c.started) << c.flag_host << " " << c.build_host << " " << c.dir;
    const std::string host = wo.settings["master_data_host"].asString();
    if (c.started) {
      // The configured port gives way to the address the started server reported.
      EXPECT_NE(host, c.build_host);
      EXPECT_EQ(wo.ca_file, root + "/data/devserver/ca.pem");
      EXPECT_EQ(wo.settings["ca_file"].asString(), wo.ca_file);
    } else {
      EXPECT_EQ(host, *c.flag_host ? c.flag_host : c.build_host);
      EXPECT_EQ(wo.ca_file, "");
    }
  }
}

#endif  // SORVANE_DEVSERVER_BINARY

}  // namespace
}  // namespace sorvane
