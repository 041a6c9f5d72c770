// The one translation unit that includes the JSON library: text to Value and back.
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/value.h"

namespace sorvane {

namespace {

// Builds a Value straight from parse events; refuses nesting beyond the limit. Each open array or
// object is collected in a frame and becomes a Value when it closes. Big objects keep an index of
// their keys to find a repeated key: searching the members for every key made an object of many
// members (a 4 MiB download) take minutes.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(int max_depth) : max_depth_(max_depth) {}

  bool null() override { return put(Value()); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t i) override { return put(Value(static_cast<int64_t>(i))); }
  bool number_unsigned(number_unsigned_t u) override {
    if (u > static_cast<number_unsigned_t>(INT64_MAX)) return put(Value(static_cast<double>(u)));
    return put(Value(static_cast<int64_t>(u)));
  }
  bool number_float(number_float_t d, const string_t&) override { return put(Value(d)); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t pos, const std::string&,
                   const nlohmann::detail::exception& e) override {
    error = "parse error at byte " + std::to_string(pos) + ": " + e.what();
    return false;
  }

  std::optional<Value> root;
  std::string error;

 private:
  struct Frame {
    bool object = false;
    Value::Array items;
    Value::Object members;
    std::unordered_map<std::string, size_t> index;  // key -> position, for big objects
    std::string key;                                // the key of the value that comes next
  };

  bool put(Value v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (!top.object) {
      top.items.push_back(std::move(v));
      return true;
    }
    // A repeated key keeps its first position and takes the last value.
    if (Value* old = repeated(top)) {
      *old = std::move(v);
    } else {
      top.members.emplace_back(std::move(top.key), std::move(v));
    }
    return true;
  }
  // The member with the frame's next key, if there is one. Small objects are searched; from
  // kIndexFrom members on, the keys are indexed.
  static Value* repeated(Frame& f) {
    constexpr size_t kIndexFrom = 16;
    if (f.members.size() < kIndexFrom) {
      for (auto& [k, v] : f.members)
        if (k == f.key) return &v;
      return nullptr;
    }
    if (f.index.empty())
      for (size_t i = 0; i < f.members.size(); ++i) f.index.emplace(f.members[i].first, i);
    auto [it, fresh] = f.index.try_emplace(f.key, f.members.size());
    return fresh ? nullptr : &f.members[it->second].second;
  }
  bool open(bool object) {
    if (static_cast<int>(stack_.size()) >= max_depth_) {
      error = "nesting deeper than " + std::to_string(max_depth_);
      return false;
    }
    stack_.emplace_back().object = object;
    return true;
  }
  bool close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    return put(f.object ? Value(std::move(f.members)) : Value(std::move(f.items)));
  }

  int max_depth_;
  std::vector<Frame> stack_;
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
  // The library's reader stops at a NUL byte as if the text ended there, which would accept
  // "true\0anything"; a NUL is never valid JSON, outside a string or inside one.
  if (text.find('\0') != std::string_view::npos)
    return {std::nullopt, "a NUL byte at offset " + std::to_string(text.find('\0'))};
  Builder b(max_depth);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b);
  } catch (const std::exception& e) {
    b.error = e.what();
    ok = false;
  }
  if (!ok || !b.root) {
    if (b.error.empty()) b.error = "not a JSON document";
    return {std::nullopt, b.error};
  }
  return {std::move(b.root), {}};
}

std::string Value::dump() const {
  return toJson(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sorvane
