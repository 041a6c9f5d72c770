// The data server under slowloris: clients that trickle a TLS ClientHello or an HTTP request a
// byte at a time, or sit idle between requests, all from the loopback address as a normal client
// is. A normal request is still answered within a second, the trickling connections are cut at
// their deadlines, and when every worker is taken an idle keep-alive connection gives way first.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/test_world.h"
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

using devserver::DevServer;
using devserver::DevServerOptions;
using Clock = std::chrono::steady_clock;

constexpr auto kTrickle = std::chrono::milliseconds(300);  // one byte this often

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the server has closed the connection. What it sent before (a TLS session ticket the
// client never reads) is read and dropped on the way to the end of the stream.
bool closedByServer(int fd) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

// One hostile client: a ClientHello or a request that trickles in, or a keep-alive connection
// left idle after its first answer.
class Client {
 public:
  enum class Kind { Hello, Request, KeepAlive };
  Client(Kind kind, int port, SSL_CTX* tls, const std::string& hello)
      : kind_(kind), port_(port), tls_(tls), hello_(hello) {}
  ~Client() { close(); }

  bool open() {
    close();
    fd_ = connectTo(port_);
    if (fd_ < 0) return false;
    const timeval wait{5, 0};  // a server that never answers the handshake is left in time
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sent_ = 0;
    if (kind_ == Kind::Hello) return true;
    ssl_ = SSL_new(tls_);
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) != 1) return false;
    if (kind_ == Kind::Request)
      return write("GET /api/index HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    const std::string get = "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (!write(get)) return false;
    char buf[4096];
    return SSL_read(ssl_, buf, sizeof buf) > 0;  // the answer; then the connection idles
  }

  // The next byte; false when the server has dropped the connection.
  bool trickle() {
    if (fd_ < 0 || closedByServer(fd_)) return false;
    if (kind_ == Kind::KeepAlive) return true;
    if (kind_ == Kind::Hello)
      return ::send(fd_, hello_.data() + sent_++ % hello_.size(), 1, MSG_NOSIGNAL) == 1;
    return write("a");
  }

  bool dropped() const { return fd_ < 0 || closedByServer(fd_); }

  void close() {
    if (ssl_) SSL_free(ssl_);
    ssl_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool write(const std::string& s) {
    return SSL_write(ssl_, s.data(), static_cast<int>(s.size())) == static_cast<int>(s.size());
  }
  Kind kind_;
  int port_;
  SSL_CTX* tls_;
  const std::string& hello_;
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  size_t sent_ = 0;
};

// A ClientHello as a TLS client would send it first, made once with memory buffers.
std::string clientHello(SSL_CTX* tls) {
  SSL* ssl = SSL_new(tls);
  BIO* in = BIO_new(BIO_s_mem());
  BIO* out = BIO_new(BIO_s_mem());
  SSL_set_bio(ssl, in, out);
  SSL_connect(ssl);  // wants the server's answer; the hello is written by then
  char* data = nullptr;
  const long n = BIO_get_mem_data(out, &data);
  std::string hello(data, static_cast<size_t>(n));
  SSL_free(ssl);
  return hello;
}

struct Rig {
  explicit Rig(size_t workers = DevServerOptions().workers) {
    DevServerOptions options;
    options.assets_dir = SORVANE_SOURCE_ASSETS;
    options.data_dir = test::tempDir("devserver-slowloris");
    options.log = [](const std::string&) {};
    options.workers = workers;
    started = server.start(options);
    tls = SSL_CTX_new(TLS_client_method());  // an attacker checks no certificate
    hello = clientHello(tls);
  }
  ~Rig() {
    clients.clear();
    server.stop();
    SSL_CTX_free(tls);
  }
  void add(Client::Kind kind, int n) {
    for (int i = 0; i < n; ++i) {
      clients.push_back(std::make_unique<Client>(kind, server.port(), tls, hello));
      clients.back()->open();
    }
  }
  // Seconds curl takes for one normal request on a new connection; -1 without a 200.
  double normalRequest() const {
    const std::string command =
        "curl -s -o /dev/null -w '%{http_code} %{time_total}' --max-time 5 "
        "--cacert " +
        started.ca_file + " " + server.url(DevServer::kMasterDataPath);
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    int status = 0;
    double seconds = -1;
    const int got = std::fscanf(p, "%d %lf", &status, &seconds);
    ::pclose(p);
    return got == 2 && status == 200 ? seconds : -1;
  }

  DevServer server;
  devserver::DevServerStart started;
  SSL_CTX* tls = nullptr;
  std::string hello;
  std::vector<std::unique_ptr<Client>> clients;
};

// Hostile clients of the given kinds, each on a thread of its own at its trickle and reopened
// whenever the server drops it, while normal requests are made now and then. Gives the slowest
// answer and counts the failures and the drops.
struct Siege {
  double slowest = 0;
  int failed = 0;
  int drops = 0;
};
Siege besiege(Rig& rig, const std::vector<std::pair<Client::Kind, int>>& kinds, int requests,
              std::chrono::milliseconds between) {
  std::atomic<bool> done{false};
  std::atomic<int> opened{0}, drops{0};
  std::vector<std::thread> attackers;
  int total = 0;
  for (const auto& [kind, count] : kinds) {
    total += count;
    for (int i = 0; i < count; ++i)
      attackers.emplace_back([&, kind = kind] {
        Client c(kind, rig.server.port(), rig.tls, rig.hello);
        while (!done) {
          if (!c.open()) {
            std::this_thread::sleep_for(kTrickle);
            continue;
          }
          ++opened;
          while (!done && c.trickle()) std::this_thread::sleep_for(kTrickle);
          drops += !done;
        }
      });
  }
  // Every attacker in place first (as far as the server lets them in).
  const auto ready_by = Clock::now() + std::chrono::seconds(10);
  while (opened < total && Clock::now() < ready_by)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Siege s;
  for (int i = 0; i < requests; ++i) {
    std::this_thread::sleep_for(between);
    const double seconds = rig.normalRequest();
    if (seconds < 0)
      ++s.failed;
    else
      s.slowest = std::max(s.slowest, seconds);
  }
  done = true;
  for (std::thread& t : attackers) t.join();
  s.drops = drops;
  return s;
}

TEST(DevServerSlowloris, ANormalRequestIsAnsweredWithinASecondBesideTwoHundredTricklers) {
  Rig rig;
  ASSERT_TRUE(rig.started.ok) << rig.started.error;
  // Past the deadlines of a few seconds, so every trickler is cut and reopened on the way.
  const Siege s = besiege(rig, {{Client::Kind::Hello, 100}, {Client::Kind::Request, 100}}, 8,
                          std::chrono::milliseconds(700));
  EXPECT_EQ(s.failed, 0);
  EXPECT_LT(s.slowest, 1.0);
  EXPECT_GE(s.drops, 200) << "trickling connections were never cut";
}

// Measured for the figures (`ctest -L long`): 1,000 hostile connections of the three kinds.
TEST(DevServerSlowlorisLong, DISABLED_ANormalRequestIsAnsweredWithinASecondBesideAThousand) {
  Rig rig;
  ASSERT_TRUE(rig.started.ok) << rig.started.error;
  const Siege s = besiege(
      rig,
      {{Client::Kind::Hello, 400}, {Client::Kind::Request, 300}, {Client::Kind::KeepAlive, 300}},
      20, std::chrono::milliseconds(500));
  std::printf(
      "1000 hostile connections: slowest normal request %.3f s of 20, %d failed, %d drops\n",
      s.slowest, s.failed, s.drops);
  EXPECT_EQ(s.failed, 0);
  EXPECT_LT(s.slowest, 1.0);
}

// Every worker taken: a new connection is served at once, and the connection that gives way is
// an idle keep-alive one, the oldest, never a trickler while an idle one is there.
TEST(DevServerSlowloris, AtTheWorkerLimitAnIdleKeepAliveConnectionGivesWayFirst) {
  Rig rig(8);
  ASSERT_TRUE(rig.started.ok) << rig.started.error;
  rig.add(Client::Kind::KeepAlive, 2);
  rig.add(Client::Kind::Request, 6);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& c : rig.clients) ASSERT_FALSE(c->dropped());

  const double first = rig.normalRequest();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(rig.clients[0]->dropped()) << "the oldest idle connection";
  for (size_t i = 1; i < rig.clients.size(); ++i) EXPECT_FALSE(rig.clients[i]->dropped()) << i;

  // The worker the request had is taken again; then the other idle connection gives way, and
  // with none left the trickler waiting longest.
  rig.add(Client::Kind::Request, 1);
  const double second = rig.normalRequest();
  EXPECT_GE(second, 0);
  EXPECT_LT(second, 1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(rig.clients[1]->dropped()) << "the second idle connection";
  EXPECT_FALSE(rig.clients[2]->dropped());
  rig.add(Client::Kind::Request, 1);
  const double third = rig.normalRequest();
  EXPECT_GE(third, 0);
  EXPECT_LT(third, 1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(rig.clients[2]->dropped()) << "the oldest trickler";
  for (size_t i = 3; i < rig.clients.size(); ++i) EXPECT_FALSE(rig.clients[i]->dropped()) << i;
}

// A burst of connections at once is queued to be accepted, not reset: the listen queue is deep
// (ss shows its length), and 500 connections made at once all get through.
TEST(DevServerSlowloris, ABurstOfConnectionsIsNeverReset) {
  Rig rig;
  ASSERT_TRUE(rig.started.ok) << rig.started.error;
  const std::string ss = "ss -ltnH 'sport = :" + std::to_string(rig.server.port()) + "'";
  std::FILE* p = ::popen(ss.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char state[32] = {};
  int queued = -1, backlog = -1;
  EXPECT_EQ(std::fscanf(p, "%31s %d %d", state, &queued, &backlog), 3);
  ::pclose(p);
  EXPECT_GE(backlog, 128);

  std::vector<int> fds;
  int refused = 0;
  for (int i = 0; i < 500; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(rig.server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)
      ++refused;
    fds.push_back(fd);
  }
  for (int fd : fds) {
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 2000);
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    refused += error != 0;
    ::close(fd);
  }
  EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace sorvane
