// A polled queue of HTTP GET requests, sent one at a time with a fixed URL shape and a 60 s
// time-out on real time. It has no timer of its own: the owner calls update once per frame.
#pragma once

#include <deque>
#include <memory>

#include "ads/www_param.h"

namespace sorvane {

class HttpRequest;
class World;

class NetworkManager {
 public:
  static constexpr int STATE_REQUEST_WAIT = 0;
  static constexpr int STATE_CONNECT = 1;
  static constexpr int STATE_CONNECT_WAIT = 2;
  static constexpr float TIME_OUT = 60.0f;          // seconds of real time
  static constexpr size_t MAX_ANSWER = 256u << 10;  // bytes; a longer answer is an error

  explicit NetworkManager(World& world) : world_(world) {}

  // The world's one manager, created on the first call (empty queue, state 0).
  static NetworkManager& getInstance(World& world);

  void connect(WWWParam wwwParam);  // queued at the end; nothing is sent before update
  void update();                    // one step of the state machine

  void stateRequestWait();
  void stateConnect();
  void stateConnectWait();

  const std::deque<WWWParam>& connectList() const { return m_pConnectList; }
  int state() const { return m_nState; }
  double sentAt() const { return m_fTime; }  // real time the request in flight was sent

 private:
  void finishHead();

  World& world_;
  std::deque<WWWParam> m_pConnectList;
  int m_nState = STATE_REQUEST_WAIT;
  std::shared_ptr<HttpRequest> m_pWWW;
  double m_fTime = 0;
};

}  // namespace sorvane
