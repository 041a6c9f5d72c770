// The data server under clients that misbehave: bodies it never serves, a long run of requests,
// idle connections that hold a socket open, and a stop with a queue of them waiting.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/http.h"
#include "engine/log.h"
#include "support/test_world.h"
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

using devserver::DevServer;
using devserver::DevServerOptions;
using Clock = std::chrono::steady_clock;

struct Server {
  Server() {
    DevServerOptions options;
    options.assets_dir = SORVANE_SOURCE_ASSETS;
    options.data_dir = test::tempDir("devserver-limits");
    options.log = [](const std::string&) {};
    started = server.start(options);
  }
  // A TCP connection that sends nothing, as an idle or a slow client does (not waited for: it is
  // made while the server accepts).
  int idleConnection() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  DevServer server;
  devserver::DevServerStart started;
};

// The status curl's command line gets for a request (0 when it gets none).
int curlStatus(const Server& s, const std::string& args) {
  const std::string command = "curl -s -o /dev/null -w '%{http_code}' --max-time 20 --cacert " +
                              s.started.ca_file + " " + args + " 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return 0;
  char buf[16] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  ::pclose(p);
  return n ? std::atoi(buf) : 0;
}

TEST(DevServerLimits, RequestBodiesAreRefused) {
  Server s;
  ASSERT_TRUE(s.started.ok) << s.started.error;
  const std::string url = s.server.url("/api/index");
  const std::string body = test::tempDir("devserver-body") + "/body";
  {
    std::FILE* f = std::fopen(body.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string megabyte(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) std::fwrite(megabyte.data(), 1, megabyte.size(), f);
    std::fclose(f);
  }
  for (const char* method : {"POST", "PUT", "PATCH", "DELETE"})
    EXPECT_EQ(curlStatus(s, std::string("-X ") + method + " --data-binary @" + body + " " + url),
              413)
        << method;
  EXPECT_EQ(curlStatus(s, "-X POST -H 'Transfer-Encoding: chunked' --data-binary 'abc' " + url),
            413);
  EXPECT_EQ(curlStatus(s, s.server.url(DevServer::kMasterDataPath)), 200);
}

TEST(DevServerLimits, OnlyTheLatestRequestsAreKept) {
  Server s;
  ASSERT_TRUE(s.started.ok) << s.started.error;
  Log log;
  log.setEcho(false);
  std::unique_ptr<Http> http = makeCurlHttp(log);
  http->setCaFile(s.started.ca_file);
  for (int i = 0; i < 300; ++i) {
    auto request = http->get(s.server.url("/nothing?n=" + std::to_string(i)), {});
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!request->isDone() && Clock::now() < end) {
      http->poll();
      http->wait(5);
    }
  }
  const std::vector<std::string> kept = s.server.requests();
  ASSERT_EQ(kept.size(), 256u);
  EXPECT_EQ(kept.front(), "/nothing?n=44");
  EXPECT_EQ(kept.back(), "/nothing?n=299");
}

// Idle connections hold a worker only briefly, and a stop never serves the queue behind them.
TEST(DevServerLimits, IdleConnectionsNeitherStarveRequestsNorDelayTheStop) {
  Server s;
  ASSERT_TRUE(s.started.ok) << s.started.error;
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) idle.push_back(s.idleConnection());
  EXPECT_EQ(curlStatus(s, s.server.url(DevServer::kMasterDataPath)), 200);

  for (int i = 0; i < 400; ++i) idle.push_back(s.idleConnection());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // accepted and queued
  const auto begin = Clock::now();
  s.server.stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  // Serving that queue in turn would take half a second per connection and worker.
  EXPECT_LT(seconds, 2.0);
  for (int fd : idle)
    if (fd >= 0) ::close(fd);
}

}  // namespace
}  // namespace sorvane
