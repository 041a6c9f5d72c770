// The runner's script parser: any text parses or names the failing line, and every command read
// holds what the runner relies on (counts in range, conditions where the verb needs one).
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/script.h"
#include "support/fuzz_world.h"

namespace {

void check(const sorvane::ScriptCommand& c, bool nested) {
  const std::string& v = c.verb;
  if (v.empty() || !std::isfinite(c.number) || !std::isfinite(c.x) || !std::isfinite(c.y))
    std::abort();
  if ((v == "frames" || v == "wait") && (c.number < 0 || c.number > 1e8 * 60)) std::abort();
  if ((v == "until" || v == "expect" || v == "if") && !c.condition) std::abort();
  if (v == "if" && (nested || !c.then)) std::abort();
  if (c.then) check(*c.then, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(sorvane::fuzz::asText(data, size));
  auto parsed = sorvane::parseScript(text);
  if (parsed.error_line != 0 && parsed.error.empty()) std::abort();
  for (const auto& c : parsed.commands) check(c, false);

  // Each line on its own, as the window's console hands them over.
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::string error;
    if (auto c = sorvane::parseScriptLine(line, n, error)) check(*c, false);
  }
  return 0;
}
