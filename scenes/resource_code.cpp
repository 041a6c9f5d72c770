#include "scenes/resource_code.h"

#include "game/main_process_code.h"

namespace sorvane {

ResourceCode::ResourceCode()
    : SceneController(MainProcessCode::STATE_RESOURCE, "prefabResourceBase") {}

void ResourceCode::describe(ClassBuilder<ResourceCode>& c) {
  describeScene(c, "objectResourceBase");
}

void ResourceCode::init() {
  enterScene();
  // The loading screen holds every input for its first two seconds.
  if (mainProcessCode) mainProcessCode->wait_timer = 2;
}

}  // namespace sorvane
