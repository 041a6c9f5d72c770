// The cross-promotion answer: any body decodes, or is refused, through the lookups the client
// uses ("app_url", "image_url" as strings, and every other type the lookups know), and the
// lookup dump logs it without trouble.
#include <cstdint>
#include <optional>
#include <string>

#include "ads/json_utility_for_rere.h"
#include "engine/log.h"
#include "engine/value.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::JsonUtility_forRERE;
  auto doc = sorvane::parseJson(sorvane::fuzz::asText(data, size));
  if (!doc.value) return 0;
  sorvane::Log log;
  log.setEcho(false);
  const sorvane::Value& v = *doc.value;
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
  return 0;
}
