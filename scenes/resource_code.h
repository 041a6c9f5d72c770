// The loading screen: waits for the master data before the opening can start.
// Scene controller of main state STATE_RESOURCE; its screen is built from
// "Prefabs/prefabResourceBase".
#pragma once

#include "engine/registry.h"
#include "scenes/scene_controller.h"

namespace sorvane {

class ResourceCode : public SceneController {
 public:
  ResourceCode();
  static void describe(ClassBuilder<ResourceCode>& c);

  void init() override;
};

}  // namespace sorvane
