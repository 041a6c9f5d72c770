// The one translation unit that includes the JSON library, for writing; text is read by our own
// reader, straight into Values.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/value.h"

namespace sorvane {

namespace {

// Reads a document straight into Values, one pass over the text. It refuses what a strict JSON
// reader refuses: bad UTF-8, unescaped control characters, lone surrogates, numbers that overflow,
// anything after the value, and nesting beyond the limit (so no input exhausts the stack). A
// repeated key keeps its first position and takes the last value.
class Reader {
 public:
  Reader(std::string_view text, int max_depth)
      : p_(text.data()),
        begin_(text.data()),
        end_(text.data() + text.size()),
        max_depth_(max_depth) {}

  std::optional<Value> document() {
    // A byte-order mark may open the text.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    Value v;
    if (!value(v, 0)) return std::nullopt;
    skipSpace();
    if (p_ != end_) return fail("text after the value");
    return v;
  }

  std::string error;

 private:
  std::nullopt_t fail(const char* why) {
    if (error.empty()) error = "parse error at byte " + std::to_string(p_ - begin_) + ": " + why;
    return std::nullopt;
  }
  bool failed(const char* why) { return (fail(why), false); }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool value(Value& out, int depth) {
    skipSpace();
    if (p_ == end_) return failed("unexpected end of text");
    switch (*p_) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case 't':
        return literal("true", Value(true), out);
      case 'f':
        return literal("false", Value(false), out);
      case 'n':
        return literal("null", Value(), out);
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number(out);
        return failed("unexpected character");
    }
  }

  bool literal(std::string_view word, Value v, Value& out) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return failed("invalid literal");
    p_ += word.size();
    out = std::move(v);
    return true;
  }

  bool open(int depth) {
    if (depth >= max_depth_) {
      error = "nesting deeper than " + std::to_string(max_depth_);
      return false;
    }
    ++p_;
    skipSpace();
    return true;
  }

  bool array(Value& out, int depth) {
    if (!open(depth)) return false;
    Value::Array items;
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      out = Value(std::move(items));
      return true;
    }
    for (;;) {
      if (!value(items.emplace_back(), depth + 1)) return false;
      skipSpace();
      if (p_ == end_) return failed("unexpected end of text in an array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return failed("expected ',' or ']'");
      ++p_;
      out = Value(std::move(items));
      return true;
    }
  }

  bool object(Value& out, int depth) {
    if (!open(depth)) return false;
    Value::Object members;
    // Big objects index their keys: searching the members for every key made an object of many
    // members (a 4 MiB download) take minutes.
    constexpr size_t kIndexFrom = 16;
    std::unordered_map<std::string, size_t> index;  // key -> position
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      out = Value(std::move(members));
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return failed("expected a key");
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return failed("expected ':'");
      ++p_;
      Value v;
      if (!value(v, depth + 1)) return false;
      Value* old = nullptr;
      if (members.size() < kIndexFrom) {
        for (auto& [k, item] : members)
          if (k == key) old = &item;
      } else {
        if (index.empty())
          for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        auto [it, fresh] = index.try_emplace(key, members.size());
        if (!fresh) old = &members[it->second].second;
      }
      if (old)
        *old = std::move(v);
      else
        members.emplace_back(std::move(key), std::move(v));
      skipSpace();
      if (p_ == end_) return failed("unexpected end of text in an object");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return failed("expected ',' or '}'");
      ++p_;
      out = Value(std::move(members));
      return true;
    }
  }

  // Numbers: integers that fit in 64 bits stay integers, the rest become doubles; a double that
  // overflows is an error.
  bool number(Value& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return failed("invalid number");
    // The digits as one integer while they fit, for integers and for the exact path of doubles.
    uint64_t mantissa = 0;
    int digits = 0;  // significant digits in the mantissa
    bool exact = true;
    int exponent = 0;  // the power of ten the mantissa is scaled by
    const auto take = [&](char c) {
      const auto d = static_cast<uint64_t>(c - '0');
      if (digits == 0 && d == 0) return;  // leading zeros of a fraction count for nothing
      if (digits >= 19) {
        exact = false;
        return;
      }
      mantissa = mantissa * 10 + d;
      ++digits;
    };
    if (*p_ == '0') {
      ++p_;
    } else {
      for (; p_ != end_ && isDigit(*p_); ++p_) {
        take(*p_);
        if (!exact) ++exponent;
      }
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return failed("invalid number: no digit after '.'");
      for (; p_ != end_ && isDigit(*p_); ++p_) {
        take(*p_);
        if (exact) --exponent;
      }
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      bool minus = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
      if (p_ == end_ || !isDigit(*p_)) return failed("invalid number: no digit in the exponent");
      int e = 0;
      for (; p_ != end_ && isDigit(*p_); ++p_)
        if (e < 100000) e = e * 10 + (*p_ - '0');
      exponent += minus ? -e : e;
    }
    constexpr auto kIntMax = static_cast<uint64_t>(INT64_MAX);
    if (integral && exact) {
      // Up to 19 digits. Past the 64-bit integers the value is a double.
      if (negative)
        out = mantissa <= kIntMax + 1 ? Value(static_cast<int64_t>(0 - mantissa))
                                      : Value(-static_cast<double>(mantissa));
      else
        out = mantissa <= kIntMax ? Value(static_cast<int64_t>(mantissa))
                                  : Value(static_cast<double>(mantissa));
      return true;
    }
    if (integral && !negative && digits == 19 && exponent == 1) {
      // Twenty digits that still fit in 64 bits, converted exactly as strtod would round them.
      const auto d = static_cast<uint64_t>(p_[-1] - '0');
      if (mantissa <= (UINT64_MAX - d) / 10) {
        out = Value(static_cast<double>(mantissa * 10 + d));
        return true;
      }
    }
    // A mantissa and a power of ten both exactly representable give the correctly rounded double
    // in one operation; anything else goes to strtod.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
      double d = static_cast<double>(mantissa);
      d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
      out = Value(negative ? -d : d);
      return true;
    }
    // strtod wants a terminated copy; the grammar above already holds, so it reads it all.
    const std::string text(start, p_);
    const double d = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(d)) {
      p_ = start;
      return failed("number overflow");
    }
    out = Value(d);
    return true;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool string(std::string& out) {
    ++p_;  // the opening quote
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      out.append(run, p_);
      if (p_ == end_) return failed("unexpected end of text in a string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20) {
        return failed("control character in a string");
      } else if (!utf8(out)) {
        return false;
      }
    }
  }

  // One UTF-8 sequence, checked as a strict reader checks it (no overlong forms, no surrogates,
  // nothing past U+10FFFF).
  bool utf8(std::string& out) {
    const auto at = [this](ptrdiff_t i) {
      return p_ + i < end_ ? static_cast<unsigned char>(p_[i]) : 0u;
    };
    const unsigned c = at(0);
    unsigned lo = 0x80, hi = 0xBF;
    int tail = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      tail = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      tail = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      tail = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return failed("invalid UTF-8 in a string");
    }
    for (int i = 1; i <= tail; ++i) {
      const unsigned b = at(i);
      if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF))
        return failed("invalid UTF-8 in a string");
    }
    out.append(p_, p_ + tail + 1);
    p_ += tail + 1;
    return true;
  }

  bool escape(std::string& out) {
    ++p_;  // the backslash
    if (p_ == end_) return failed("unexpected end of text in a string");
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return failed("invalid escape in a string");
    }
    uint32_t code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return failed("a low surrogate alone in a string");
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
        return failed("a high surrogate alone in a string");
      p_ += 2;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return failed("a high surrogate alone in a string");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, code);
    return true;
  }

  bool hex4(uint32_t& code) {
    if (end_ - p_ < 4) return failed("unexpected end of text in a string");
    for (int i = 0; i < 4; ++i, ++p_) {
      const char h = *p_;
      uint32_t d;
      if (h >= '0' && h <= '9')
        d = static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        d = static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        d = static_cast<uint32_t>(h - 'A' + 10);
      else
        return failed("invalid \\u escape in a string");
      code = code * 16 + d;
    }
    return true;
  }

  static void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  const char* p_;
  const char* begin_;
  const char* end_;
  int max_depth_;
};

nlohmann::ordered_json toJson(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      return nullptr;
    case Value::Type::Bool:
      return v.asBool();
    case Value::Type::Int:
      return v.asInt();
    case Value::Type::Float:
      return v.asNumber();
    case Value::Type::String:
      return v.asString();
    case Value::Type::Array: {
      auto a = nlohmann::ordered_json::array();
      for (const auto& item : v.items()) a.push_back(toJson(item));
      return a;
    }
    case Value::Type::Object: {
      auto o = nlohmann::ordered_json::object();
      for (const auto& [k, item] : v.members()) o[k] = toJson(item);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

ParseResult parseJson(std::string_view text, int max_depth) {
  Reader reader(text, max_depth);
  std::optional<Value> v = reader.document();
  if (!v) return {std::nullopt, reader.error.empty() ? "not a JSON document" : reader.error};
  return {std::move(v), {}};
}

std::string Value::dump() const {
  return toJson(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sorvane
