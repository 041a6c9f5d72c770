/*
 * Turns fault names into Fault values and back. Plain words are matched first, then "head:number"
 * forms with a range check; name() writes the same spelling, so its text can be parsed again.
 */
#include "tools/devserver/fault.h"

#include <charconv>

namespace sorvane::devserver {

namespace {

std::optional<int> parseNumber(const std::string& text, int min, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number in range: "404x" stops before the end and "+5" is not accepted
  // by from_chars.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<Fault> Fault::parse(const std::string& text) {
  if (text == "none") return Fault{Kind::None, 0};
  if (text == "hang") return Fault{Kind::Hang, 0};
  if (text == "empty") return Fault{Kind::Empty, 0};
  if (text == "truncate") return Fault{Kind::Truncate, 0};
  if (text == "garbage") return Fault{Kind::Garbage, 0};
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string head = text.substr(0, colon);
  const std::string tail = text.substr(colon + 1);
  if (head == "status") {
    // "status:404" splits into "status" and 404. "status:99" is below the range and falls through
    // to nullopt, like an unknown head.
    if (auto code = parseNumber(tail, 100, 599)) return Fault{Kind::Status, *code};
  } else if (head == "delay") {
    // Zero is allowed; the upper limit is one hour.
    if (auto ms = parseNumber(tail, 0, 3600 * 1000)) return Fault{Kind::Delay, *ms};
  }
  return std::nullopt;
}

std::string Fault::name() const {
  switch (kind) {
    case Kind::None:
      return "none";
    case Kind::Hang:
      return "hang";
    case Kind::Status:
      return "status:" + std::to_string(value);
    case Kind::Empty:
      return "empty";
    case Kind::Truncate:
      return "truncate";
    case Kind::Garbage:
      return "garbage";
    case Kind::Delay:
      return "delay:" + std::to_string(value);
  }
  // Reached only if kind holds a value outside the enum.
  return "none";
}

}  // namespace sorvane::devserver
