#include "tools/devserver/connection_guard.h"

#include <sys/socket.h>

namespace sorvane::devserver {

namespace {
using Clock = std::chrono::steady_clock;
// How often deadlines are looked at: well inside the second a normal request must be served in.
constexpr std::chrono::milliseconds kTick{50};
}  // namespace

ConnectionGuard::ConnectionGuard(ConnectionLimits limits)
    : limits_(limits), watchdog_([this] { watchDeadlines(); }) {}

ConnectionGuard::~ConnectionGuard() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_changed_.notify_all();
  watchdog_.join();
}

// One index for the process, set once: a session freed by any server (or client) of the process
// calls onFree, which looks only at the sessions this class marked.
int ConnectionGuard::dataIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &onFree);
  return index;
}

void ConnectionGuard::watch(SSL_CTX* context) {
  dataIndex();
  SSL_CTX_set_app_data(context, this);
  SSL_CTX_set_info_callback(context, &onInfo);
}

void ConnectionGuard::onInfo(const SSL* session, int where, int) {
  auto* guard = static_cast<ConnectionGuard*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(session)));
  if (!guard) return;
  if (where & SSL_CB_HANDSHAKE_DONE)
    guard->handshakeDone(session);
  else
    guard->started(session);  // the first step of a session, before it waits for a byte
}

void ConnectionGuard::onFree(void* parent, void* data, CRYPTO_EX_DATA*, int, long, void*) {
  if (data) static_cast<ConnectionGuard*>(data)->freed(static_cast<const SSL*>(parent));
}

void ConnectionGuard::started(const SSL* session) {
  std::lock_guard lock(mutex_);
  if (connections_.count(session)) return;
  SSL_set_ex_data(const_cast<SSL*>(session), dataIndex(), this);
  const auto now = Clock::now();
  Connection& c = connections_[session];
  c.fd = SSL_get_fd(session);
  c.since = now;
  c.deadline = now + limits_.handshake;
  if (closing_) shut(c);
}

void ConnectionGuard::handshakeDone(const SSL* session) {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(session);
  if (it == connections_.end() || it->second.phase != Phase::Handshake) return;
  it->second.phase = Phase::Request;
  it->second.deadline = Clock::now() + limits_.request;
}

void ConnectionGuard::requestRead(const SSL* session) {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(session);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  if (c.phase == Phase::Request || c.phase == Phase::Idle) c.phase = Phase::Answering;
}

void ConnectionGuard::answered(const SSL* session) {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(session);
  if (it == connections_.end() || it->second.phase != Phase::Answering) return;
  Connection& c = it->second;
  c.phase = Phase::Idle;
  c.since = Clock::now();
  c.deadline = c.since + limits_.keep_alive + limits_.request;
}

void ConnectionGuard::freed(const SSL* session) {
  std::lock_guard lock(mutex_);
  connections_.erase(session);
}

void ConnectionGuard::shut(Connection& c) {
  // Wakes the worker's wait at once; the worker then frees the session and closes the socket.
  ::shutdown(c.fd, SHUT_RDWR);
  c.phase = Phase::Shut;
}

bool ConnectionGuard::makeRoom() {
  std::lock_guard lock(mutex_);
  Connection* idle = nullptr;
  Connection* waiting = nullptr;
  for (auto& [session, c] : connections_) {
    if (c.phase == Phase::Idle && (!idle || c.since < idle->since)) idle = &c;
    if ((c.phase == Phase::Handshake || c.phase == Phase::Request) &&
        (!waiting || c.since < waiting->since))
      waiting = &c;
  }
  Connection* victim = idle ? idle : waiting;
  if (!victim) return false;
  shut(*victim);
  return true;
}

void ConnectionGuard::closeAll() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [session, c] : connections_)
    if (c.phase != Phase::Shut) shut(c);
}

size_t ConnectionGuard::open() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

void ConnectionGuard::watchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_changed_.wait_for(lock, kTick, [this] { return stopping_; })) {
    const auto now = Clock::now();
    for (auto& [session, c] : connections_)
      if (c.phase != Phase::Answering && c.phase != Phase::Shut && c.deadline <= now) shut(c);
  }
}

}  // namespace sorvane::devserver
