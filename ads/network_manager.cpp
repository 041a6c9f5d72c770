/*
 * Sends queued requests strictly one after another through three states: waiting, sending and
 * polling. Each update runs one state's handler, so a request queued while idle is noticed on the
 * first update, sent on the second and first polled on the third. The head of the queue stays in
 * place until its callback has returned, then finishHead makes room for the next. The manager
 * belongs to a host component, so all callers in a world share this queue.
 */
#include "ads/network_manager.h"

#include "ads/net_status_id.h"
#include "ads/network_manager_host.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

void NetworkManagerHost::describe(ClassBuilder<NetworkManagerHost>& c) {
  c.field("m_nState", std::function<Value(const NetworkManagerHost&)>(
                          [](const NetworkManagerHost& h) { return Value(h.manager->state()); }));
  c.field("m_fTime", std::function<Value(const NetworkManagerHost&)>(
                         [](const NetworkManagerHost& h) { return Value(h.manager->sentAt()); }));
  // Includes the request in flight, which leaves the queue only when it ends.
  c.field("queued",
          std::function<Value(const NetworkManagerHost&)>([](const NetworkManagerHost& h) {
            return Value(static_cast<int>(h.manager->connectList().size()));
          }));
}

NetworkManager& NetworkManager::getInstance(World& world) {
  auto* host = world.findComponent<NetworkManagerHost>();
  if (!host || host->gameObject().destroyed()) {
    GameObject* o = world.createObject("NetworkManager");
    o->setDontDestroy(true);
    // The cast relies on the type registered under this name, and the return below on the host's
    // awake having created the manager by then.
    host = static_cast<NetworkManagerHost*>(
        world.addComponent(*o, "NetworkManagerHost", Value::object()));
  }
  return *host->manager;
}

void NetworkManager::connect(WWWParam wwwParam) {
  m_pConnectList.push_back(std::move(wwwParam));
}

void NetworkManager::update() {
  switch (m_nState) {
    case STATE_REQUEST_WAIT:
      stateRequestWait();
      break;
    case STATE_CONNECT:
      stateConnect();
      break;
    case STATE_CONNECT_WAIT:
      stateConnectWait();
      break;
    default:
      m_nState = STATE_REQUEST_WAIT;
      break;
  }
}

void NetworkManager::stateRequestWait() {
  if (!m_pConnectList.empty()) m_nState = STATE_CONNECT;
}

void NetworkManager::stateConnect() {
  if (m_pConnectList.empty()) {
    m_nState = STATE_REQUEST_WAIT;
    return;
  }
  const WWWParam& head = m_pConnectList.front();
  if (head.baseUrl.empty() || head.pList.empty()) {
    m_pConnectList.pop_front();  // dropped without its callback
    m_nState = STATE_REQUEST_WAIT;
    return;
  }
  // A funcId of 1 without a regId gives "?func_id=1&interstitial_registration_id=".
  const std::string url = head.baseUrl + "?func_id=" + std::to_string(head.funcId) +
                          "&interstitial_registration_id=" + head.regId.value_or("");
  HttpOptions options;
  options.max_body = MAX_ANSWER;
  m_pWWW = world_.http().get(url, options);
  // The clock starts at sending, so time spent waiting behind other requests does not count
  // towards the time-out.
  m_fTime = world_.time().realtimeSinceStartup;
  m_nState = STATE_CONNECT_WAIT;
}

void NetworkManager::stateConnectWait() {
  if (m_pConnectList.empty()) {
    m_nState = STATE_REQUEST_WAIT;
    return;
  }
  // The callback runs before the head leaves the queue; what it queues goes behind.
  NetCallback callback = m_pConnectList.front().callback;
  auto call = [&callback](int id, const std::string& text) {
    // Calling an empty std::function would throw, and a request may come without a callback.
    if (callback) callback(id, text);
  };
  if (!m_pWWW) {
    call(NetStatusID::CONNECT, "");
    m_pConnectList.pop_front();
    m_nState = STATE_REQUEST_WAIT;
    return;
  }
  // Completion is tested before the clock, so an answer that is already there is used even if 60
  // seconds have passed.
  if (!m_pWWW->isDone()) {
    if (world_.time().realtimeSinceStartup - m_fTime < TIME_OUT) return;
    call(NetStatusID::TIME_OUT, "");
  } else if (!m_pWWW->error().empty() || m_pWWW->text().empty()) {
    call(NetStatusID::CONNECT, m_pWWW->error());
  } else {
    call(NetStatusID::SUCCESS, m_pWWW->text());
  }
  finishHead();
}

// Runs after the callback, which still needs the request's text. It also disposes of a timed-out
// download, so that none is left behind when the next request starts.
void NetworkManager::finishHead() {
  if (!m_pConnectList.empty()) m_pConnectList.pop_front();
  m_nState = STATE_REQUEST_WAIT;
  if (m_pWWW) m_pWWW->dispose();
  m_pWWW.reset();
}

}  // namespace sorvane
