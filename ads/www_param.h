// One queued request of the NetworkManager: the address, its parameters, the two query values
// and the callback that hears how it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/key_value.h"
#include "ads/net_callback.h"

namespace sorvane {

struct WWWParam {
  std::string baseUrl;               // without query; empty: the request is dropped
  std::vector<KeyValue> pList;       // empty: the request is dropped
  NetCallback callback;              // none: the request ends silently
  int funcId = 0;                    // "func_id"
  std::optional<std::string> regId;  // "interstitial_registration_id"; none is written as empty
};

}  // namespace sorvane
