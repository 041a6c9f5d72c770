/*
 * Adds the seven screen controllers to the caller's component registry. The names are plain
 * strings, so renaming a class does not change the name it is registered under.
 */
#include "engine/registry.h"
#include "scenes/intro_code.h"
#include "scenes/miss_code.h"
#include "scenes/opening_code.h"
#include "scenes/resource_code.h"
#include "scenes/stage_code.h"
#include "scenes/start_code.h"
#include "scenes/success_code.h"

namespace sorvane {

void registerSceneComponents(ComponentRegistry& registry) {
  registry.add<ResourceCode>("ResourceCode");
  registry.add<OpeningCode>("OpeningCode");
  registry.add<IntroCode>("IntroCode");
  registry.add<StageCode>("StageCode");
  registry.add<StartCode>("StartCode");
  registry.add<SuccessCode>("SuccessCode");
  registry.add<MissCode>("MissCode");
}

}  // namespace sorvane
