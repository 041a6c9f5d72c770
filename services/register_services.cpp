/*
 * Adds the three service components to the registry, each under the same name as its class.
 */
#include "engine/registry.h"
#include "services/facebook_code.h"
#include "services/ga_code.h"
#include "services/tenjin_code.h"

namespace sorvane {

void registerServiceComponents(ComponentRegistry& registry) {
  registry.add<FacebookCode>("FacebookCode");
  registry.add<GACode>("GACode");
  registry.add<TenjinCode>("TenjinCode");
}

}  // namespace sorvane
