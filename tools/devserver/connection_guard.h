// The data server's watch over its connections, so slow or idle clients cannot stop it: each
// connection has a deadline for its TLS handshake and for each request, and when every worker is
// busy one connection makes room for a new one, an idle keep-alive connection first, else the one
// that has waited longest on its handshake or request. A connection is known by its TLS session
// from the first handshake step (OpenSSL's info callback) until that session is freed, which the
// server does before it closes the socket, so a socket shut here is always still the
// connection's.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace sorvane::devserver {

struct ConnectionLimits {
  std::chrono::milliseconds handshake{3000};   // from the first byte waited for
  std::chrono::milliseconds request{3000};     // from the handshake, or from the idle wait's end
  std::chrono::milliseconds keep_alive{2000};  // idle between requests
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(ConnectionLimits limits);
  ~ConnectionGuard();  // every connection it watched is gone by then
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  void watch(SSL_CTX* context);          // the server's sessions, from now on
  void requestRead(const SSL* session);  // a request is in: no deadline while it is answered
  void answered(const SSL* session);     // the answer is out: idle until the next request
  // Shuts one connection so its worker serves a new one; false when none may be shut (all are
  // being answered).
  bool makeRoom();
  void closeAll();  // at a stop: every connection now, and any that starts later
  size_t open() const;

 private:
  enum class Phase { Handshake, Request, Answering, Idle, Shut };
  struct Connection {
    int fd = -1;
    Phase phase = Phase::Handshake;
    std::chrono::steady_clock::time_point since, deadline;
  };
  static void onInfo(const SSL* session, int where, int ret);
  static void onFree(void* parent, void* data, CRYPTO_EX_DATA* ad, int index, long argl,
                     void* argp);
  static int dataIndex();
  void started(const SSL* session);
  void handshakeDone(const SSL* session);
  void freed(const SSL* session);
  void shut(Connection& c);  // with mutex_ held
  void watchDeadlines();

  const ConnectionLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_changed_;
  std::map<const SSL*, Connection> connections_;
  bool closing_ = false;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace sorvane::devserver
