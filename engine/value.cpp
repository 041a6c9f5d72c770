/*
 * Gives tolerant access to a JSON-like variant: asking for the wrong type, a missing key or an
 * index out of range yields a fallback or a shared empty value. Lookups can therefore be chained
 * without checks in between. set() and push() are the writing side and turn the value into the
 * container they need.
 */
#include "engine/value.h"

namespace sorvane {

namespace {
// The accessors return references, so they need objects that outlive the call when there is
// nothing to refer to.
const Value kNull;
const std::string kEmpty;
const Value::Array kEmptyArray;
const Value::Object kEmptyObject;
}  // namespace

bool Value::asBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return fallback;
}

int64_t Value::asInt(int64_t fallback) const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // Casting NaN or a double outside the int64 range is undefined. The bound lies just inside
    // 2^63, about 9.22e18.
    if (*d != *d || *d > 9.2e18 || *d < -9.2e18) return fallback;
    return static_cast<int64_t>(*d);
  }
  return fallback;
}

double Value::asNumber(double fallback) const {
  // Integers beyond 2^53 may be rounded here; asInt() returns them exactly.
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  return fallback;
}

const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return kEmpty;
}

std::string Value::asString(std::string_view fallback) const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return std::string(fallback);
}

const Value::Array& Value::items() const {
  if (auto* a = std::get_if<Array>(&v_)) return *a;
  return kEmptyArray;
}

const Value::Object& Value::members() const {
  if (auto* o = std::get_if<Object>(&v_)) return *o;
  return kEmptyObject;
}

size_t Value::size() const {
  if (auto* a = std::get_if<Array>(&v_)) return a->size();
  if (auto* o = std::get_if<Object>(&v_)) return o->size();
  return 0;
}

const Value* Value::find(std::string_view key) const {
  // A linear search, because members are kept as a list in document order. Of two equal keys the
  // first is found.
  if (auto* o = std::get_if<Object>(&v_))
    for (const auto& [k, v] : *o)
      if (k == key) return &v;
  return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : kNull;
}

const Value& Value::operator[](size_t index) const {
  if (auto* a = std::get_if<Array>(&v_))
    if (index < a->size()) return (*a)[index];
  return kNull;
}

Value& Value::set(std::string key, Value v) {
  // A value of another type is discarded and becomes an empty object.
  if (!isObject()) v_ = Object{};
  auto& o = std::get<Object>(v_);
  for (auto& [k, old] : o)
    if (k == key) return old = std::move(v);
  o.emplace_back(std::move(key), std::move(v));
  // The reference holds until the next new member is added, which may move the list's storage.
  return o.back().second;
}

Value& Value::push(Value v) {
  // As in set(), a value that is not an array loses its content here.
  if (!isArray()) v_ = Array{};
  auto& a = std::get<Array>(v_);
  a.push_back(std::move(v));
  return a.back();
}

}  // namespace sorvane
