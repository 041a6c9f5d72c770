// The command line: the bytes split at NUL into arguments; any list parses to options or to an
// error naming the flag, and the values taken pass their own checks.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (char ch : sorvane::fuzz::asText(data, size)) {
    if (ch == '\0')
      args.emplace_back();
    else
      args.back() += ch;
  }
  auto parsed = sorvane::parseOptions(args);
  if (parsed.options.has_value() == !parsed.line.error.empty()) std::abort();
  if (!parsed.options) return 0;
  const auto& o = *parsed.options;
  if (o.window_w < 64 || o.window_w > 16384 || o.window_h < 64 || o.window_h > 16384) std::abort();
  if (!o.ads.empty() && o.ads != "fill" && o.ads != "nofill") std::abort();
  if (!o.master_data_host.empty() &&
      (o.master_data_host.find(':') == std::string::npos ||
       o.master_data_host.find_first_of("/?#@ \t") != std::string::npos))
    std::abort();
  return 0;
}
