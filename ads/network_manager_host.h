// Keeps the world's one NetworkManager on an object that survives scene changes, so every user
// of the manager in a world shares its queue and nothing outlives the world.
#pragma once

#include <memory>

#include "ads/network_manager.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class NetworkManagerHost : public Component {
 public:
  static void describe(ClassBuilder<NetworkManagerHost>& c);
  void awake() override { manager = std::make_unique<NetworkManager>(world()); }
  std::unique_ptr<NetworkManager> manager;
};

}  // namespace sorvane
