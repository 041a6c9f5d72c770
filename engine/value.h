// A parsed JSON document as nested dictionaries, lists and scalars. Objects keep document order,
// which the master-data copy relies on. Parsing lives in json.cpp so only one file pays for the
// JSON library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sorvane {

class Value {
 public:
  enum class Type { Null, Bool, Int, Float, String, Array, Object };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(double d) : v_(d) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  static Value array() { return Value(Array{}); }
  static Value object() { return Value(Object{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Int || type() == Type::Float; }
  bool isInt() const { return type() == Type::Int; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // Readers with a fallback when the type does not match.
  bool asBool(bool fallback = false) const;
  int64_t asInt(int64_t fallback = 0) const;  // floats truncate toward zero
  double asNumber(double fallback = 0) const;
  const std::string& asString() const;  // empty string when not a string
  std::string asString(std::string_view fallback) const;

  const Array& items() const;     // empty when not an array
  const Object& members() const;  // empty when not an object
  size_t size() const;

  const Value* find(std::string_view key) const;        // nullptr when absent or not an object
  const Value& operator[](std::string_view key) const;  // a null value when absent
  const Value& operator[](size_t index) const;          // a null value when out of range
  bool has(std::string_view key) const { return find(key) != nullptr; }

  Value& set(std::string key, Value v);  // objects only; replaces an existing member
  Value& push(Value v);                  // arrays only

  std::string dump() const;  // compact JSON text

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

struct ParseResult {
  std::optional<Value> value;
  std::string error;  // empty on success
};

constexpr int kMaxJsonDepth =
    64;  // deeper nesting is a parse failure, so no input exhausts the stack

ParseResult parseJson(std::string_view text, int max_depth = kMaxJsonDepth);

}  // namespace sorvane
