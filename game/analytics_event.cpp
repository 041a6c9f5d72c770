// The game controller's custom analytics event.
#include "engine/analytics.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane {

void MainProcessCode::sendUACustomEvent(const std::string& event_name, const std::string& data_name,
                                        int data_param) {
  // Wraps the single number in an object keyed by data_name: "stage" and 3 become {"stage": 3},
  // passed along with the event name.
  Value values = Value::object();
  values.set(data_name, data_param);
  world().analytics().event("game", event_name, values);
}

}  // namespace sorvane
