// A config file: any text gives entries whose settings, applied under an empty command line,
// never refuse the run (a bad line is said and skipped) and hold only values the flags accept.
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/config_file.h"
#include "app/options.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostringstream warnings;
  const auto entries =
      sorvane::parseConfigText(std::string(sorvane::fuzz::asText(data, size)), "config", warnings);
  for (const auto& e : entries)
    if (e.key.empty() || e.value.empty() || e.key.find('=') != std::string::npos) std::abort();
  const auto parsed = sorvane::parseOptions({}, entries, warnings);
  if (!parsed.options) std::abort();
  const auto& o = *parsed.options;
  if (o.window_w < 64 || o.window_w > 16384 || o.window_h < 64 || o.window_h > 16384) std::abort();
  if (!o.ads.empty() && o.ads != "fill" && o.ads != "nofill") std::abort();
  if (o.headless || !o.script.empty() || o.seed != 1) std::abort();  // not settings of a file
  return 0;
}
