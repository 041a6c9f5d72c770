// One event of an ad SDK stand-in: the handlers registered on it, each tagged with its owner so a
// bridge that goes away can take its handlers with it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sorvane {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void add(const void* owner, Handler handler) { handlers_.push_back({owner, std::move(handler)}); }
  void removeOwner(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
  }
  // Calls every handler registered so far; a handler added during the call waits for the next.
  void fire(Args... args) const {
    const std::vector<Entry> now = handlers_;
    for (const Entry& e : now) e.handler(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

}  // namespace sorvane
