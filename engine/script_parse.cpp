/*
 * Turns script text into commands, one per line, and stops at the first line that is wrong.
 * parseScript counts lines and skips blanks and comments; parseScriptLine splits off the verb,
 * checks the arguments that verb needs and calls itself for the command after "then". Failure is
 * an empty optional with the reason in error, to which parseScript adds the line number. Nothing
 * is kept between calls.
 */
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/script.h"

namespace sorvane {

namespace {

std::string trim(const std::string& s) {
  // The carriage return is trimmed too, so scripts with Windows line ends parse the same.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole word must be used up, so "12x" fails, and isfinite refuses "inf", "nan" and an
  // overflow such as "1e999". out may be written even on failure, so callers must not use it then.
  return *end == '\0' && std::isfinite(out);
}

bool isOp(const std::string& s) {
  return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// Reads "FIELD OP VALUE" from the start of rest; leaves what follows in rest.
bool parseCondition(std::string& rest, ScriptCondition& c, std::string& error) {
  std::istringstream in(rest);
  // Words are split at blanks only, so the operator needs spaces around it: "A.hp>=3" is read as
  // one field and fails here.
  if (!(in >> c.field >> c.op)) {
    error = "expected FIELD OP VALUE";
    return false;
  }
  if (!isOp(c.op)) {
    error = "unknown operator \"" + c.op + "\"";
    return false;
  }
  in >> std::ws;
  std::string tail;
  std::getline(in, tail);
  if (tail.empty()) {
    error = "missing value";
    return false;
  }
  if (tail[0] == '"') {
    std::string s;
    size_t i = 1;
    // A backslash takes the next character as it is, so \" gives a quote and \n the letter n. From
    // "a\"b" within 5 the value is a"b and rest becomes within 5.
    for (; i < tail.size() && tail[i] != '"'; ++i) {
      if (tail[i] == '\\' && i + 1 < tail.size()) ++i;
      s += tail[i];
    }
    if (i >= tail.size()) {
      error = "unterminated string";
      return false;
    }
    c.value = Value(s);
    rest = trim(tail.substr(i + 1));
    return true;
  }
  size_t sp = tail.find_first_of(" \t");
  std::string word = tail.substr(0, sp);
  rest = sp == std::string::npos ? "" : trim(tail.substr(sp));
  double d;
  if (word == "true" || word == "false") {
    c.value = Value(word == "true");
  } else if (parseNumber(word, d)) {
    c.value = Value(d);
  } else {
    error = "value \"" + word + "\" is not a number, true/false or a quoted string";
    return false;
  }
  return true;
}

}  // namespace

std::optional<ScriptCommand> parseScriptLine(const std::string& raw, int number,
                                             std::string& error) {
  std::string line = trim(raw);
  ScriptCommand c;
  c.line = number;
  size_t sp = line.find_first_of(" \t");
  c.verb = line.substr(0, sp);
  std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp));
  // Copied before the condition parser shortens rest. It keeps the spacing between words, which
  // args loses.
  c.text = rest;
  {
    std::istringstream in(rest);
    std::string w;
    while (in >> w) c.args.push_back(w);
  }
  const auto& v = c.verb;
  auto need = [&](size_t n) {
    if (c.args.size() != n) {
      error = v + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
      return false;
    }
    return true;
  };
  if (v == "frames" || v == "wait") {
    if (!need(1)) return std::nullopt;
    if (!parseNumber(c.args[0], c.number) || c.number < 0 || c.number > 1e8) {
      error = "\"" + c.args[0] + "\" is not a count";
      return std::nullopt;
    }
    // Seconds become frames at 60 a second: "wait 1.5" gives 90 and "wait 0.01" rounds 0.6 up to
    // 1. For "frames" the floor below drops a fraction, so 2.7 gives 2.
    if (v == "wait") c.number = std::round(c.number * 60);
    c.number = std::floor(c.number);
  } else if (v == "tap" || v == "tap?") {
    if (rest.empty()) {
      error = v + " needs an object name";
      return std::nullopt;
    }
    // Two numbers are a point in game units; anything else names an object.
    double x, y;
    // Parsed into locals, so a name whose first word is a number leaves c.x at 0. "tap?" does not
    // take a point: its two numbers stay a name.
    if (v == "tap" && c.args.size() == 2 && parseNumber(c.args[0], x) &&
        parseNumber(c.args[1], y)) {
      c.at_point = true;
      c.x = x;
      c.y = y;
    }
  } else if (v == "tap-px") {
    if (!need(2)) return std::nullopt;
    if (!parseNumber(c.args[0], c.x) || !parseNumber(c.args[1], c.y)) {
      error = "tap-px coordinates must be numbers";
      return std::nullopt;
    }
    c.at_point = c.pixels = true;
  } else if (v == "touch" || v == "touch-px") {
    if (c.args.empty()) {
      error = v + " needs down, move, up or hold";
      return std::nullopt;
    }
    c.pixels = v == "touch-px";
    const std::string& ph = c.args[0];
    if (ph == "hold") {
      if (!need(1)) return std::nullopt;
    } else if (ph == "down" || ph == "move" || ph == "up") {
      // The count includes the phase word, as in "touch down 10 20".
      if (!need(3)) return std::nullopt;
      if (!parseNumber(c.args[1], c.x) || !parseNumber(c.args[2], c.y)) {
        error = v + " coordinates must be numbers";
        return std::nullopt;
      }
    } else {
      error = v + " needs down, move, up or hold, not \"" + ph + "\"";
      return std::nullopt;
    }
  } else if (v == "until" || v == "expect") {
    ScriptCondition cond;
    if (!parseCondition(rest, cond, error)) return std::nullopt;
    // The default limit is 7200 frames, 120 seconds at 60 a second; "within 2.5" replaces it with
    // 150.
    c.number = 120 * 60;
    if (v == "until" && !rest.empty()) {
      std::istringstream in(rest);
      std::string kw, secs, extra;
      in >> kw >> secs;
      double s;
      if (kw != "within" || !parseNumber(secs, s) || s < 0 || (in >> extra)) {
        error = "expected \"within SECONDS\" after the condition";
        return std::nullopt;
      }
      c.number = std::round(s * 60);
    } else if (!rest.empty()) {
      error = "unexpected \"" + rest + "\" after the condition";
      return std::nullopt;
    }
    c.condition = cond;
  } else if (v == "if") {
    ScriptCondition cond;
    if (!parseCondition(rest, cond, error)) return std::nullopt;
    // The character after "then" must be a blank, so "thenceforth" is refused. A bare "then"
    // passes here and fails as empty below.
    if (rest.rfind("then", 0) != 0 || (rest.size() > 4 && rest[4] != ' ' && rest[4] != '\t')) {
      error = "expected \"then LINE\"";
      return std::nullopt;
    }
    std::string inner = trim(rest.substr(4));
    if (inner.empty()) {
      error = "nothing after then";
      return std::nullopt;
    }
    auto sub = parseScriptLine(inner, number, error);
    if (!sub) return std::nullopt;
    // Checked after the inner line has parsed, so a mistake inside a nested if is reported before
    // the nesting itself.
    if (sub->verb == "if") {
      error = "if inside if is not supported";
      return std::nullopt;
    }
    c.condition = cond;
    c.then = std::make_shared<ScriptCommand>(std::move(*sub));
  } else if (v == "expect-log") {
    if (rest.empty()) {
      error = "expect-log needs a text";
      return std::nullopt;
    }
  } else if (v == "expect-active" || v == "expect-inactive" || v == "screenshot" || v == "layout") {
    if (!need(1)) return std::nullopt;
  } else if (v == "dump" || v == "pause" || v == "resume" || v == "quit" || v == "back") {
    if (!need(0)) return std::nullopt;
  } else if (v.empty()) {
    error = "empty command";
    return std::nullopt;
  }
  // Any other verb is looked up among the world's registered verbs when it runs ("ads ...").
  return c;
}

ScriptParse parseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so numbers match the file and start at 1, leaving 0 for no error.
    ++n;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::string error;
    auto c = parseScriptLine(t, n, error);
    if (!c) {
      // Commands before the bad line stay in out, so callers must look at error_line before
      // running them.
      out.error_line = n;
      out.error = error;
      return out;
    }
    out.commands.push_back(std::move(*c));
  }
  return out;
}

}  // namespace sorvane
