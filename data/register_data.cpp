/*
 * Adds DataCode and ConnectionCode to a component registry, each under its class name.
 */
#include "data/connection_code.h"
#include "data/data_code.h"
#include "engine/registry.h"

namespace sorvane {

void registerDataComponents(ComponentRegistry& registry) {
  registry.add<DataCode>("DataCode");
  registry.add<ConnectionCode>("ConnectionCode");
}

}  // namespace sorvane
