// The cross-promotion answer: any body goes through AdRequestCompletedCallback as a successful
// answer (then the overlay either closes or its image download is refused, since the harness
// has no network), and through every lookup type JsonUtility_forRERE knows and its dump.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "ads/ad_manager.h"
#include "ads/json_utility_for_rere.h"
#include "ads/net_status_id.h"
#include "app/register.h"
#include "engine/log.h"
#include "engine/value.h"
#include "support/fuzz_world.h"

namespace {

void callback(std::string_view text) {
  sorvane::fuzz::FuzzWorld fw(sorvane::fuzz::scratchDir());
  sorvane::registerAdComponents(fw.registry);
  sorvane::AdManager& manager = sorvane::AdManager::Instance(*fw);
  fw->step();  // awake and start
  manager.state = "requesting";
  manager.AdRequestCompletedCallback(sorvane::NetStatusID::SUCCESS, std::string(text));
  fw->step();  // the image routine's first step
  fw->step();
  if (manager.state == "requesting" || manager.state == "idle") std::abort();  // left hanging
}

void lookups(const sorvane::Value& v) {
  using sorvane::JsonUtility_forRERE;
  sorvane::Log log;
  log.setEcho(false);
  std::string s;
  JsonUtility_forRERE::GetData(v, "app_url", s, log);
  JsonUtility_forRERE::GetData(v, "image_url", s, log);
  int i = 0;
  int64_t l = 0;
  double d = 0;
  bool b = false;
  std::optional<int> oi;
  JsonUtility_forRERE::GetData(v, "app_url", i, log);
  JsonUtility_forRERE::GetData(v, "image_url", l, log);
  JsonUtility_forRERE::GetData(v, "app_url", d, log);
  JsonUtility_forRERE::GetData(v, "image_url", b, log);
  JsonUtility_forRERE::GetData(v, "app_url", oi, log);
  JsonUtility_forRERE::IsKeyData(v, "app_url", log);
  JsonUtility_forRERE::DumpLog(v, "", log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = sorvane::fuzz::asText(data, size);
  callback(text);
  auto doc = sorvane::parseJson(text);
  if (doc.value) lookups(*doc.value);
  return 0;
}
