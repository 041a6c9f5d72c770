// Lookups in decoded JSON with a type check, for the cross-promotion client: every failure is
// logged (with a dump of the object) and reported as false, never raised. Also dumps decoded JSON
// to the log. No state: every operation is class-wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/value.h"

namespace sorvane {

class Log;

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

class JsonUtility_forRERE {
 public:
  // The type asked for. The first six kinds are value types; a nullable one is their optional
  // wrapper, which also takes null. Object takes any value at all.
  struct Type {
    enum class Kind { Bool, Char, Int, Long, Float, Double, String, Dictionary, List, Object };
    Kind kind;
    bool nullable = false;
  };
  // A looked-up value: none, one of the value types, a string, or a decoded object or list.
  using Data = std::variant<std::monostate, bool, char32_t, int32_t, int64_t, float, double,
                            std::string, Value>;

  static bool GetData(Type t, const Value& data, const std::string& key, Data& ret, Log& log);
  template <class T>
  static bool GetData(const Value& data, const std::string& key, T& ret, Log& log);

  static Data GetDefaultValue(Type t);  // the zero of a value type; none for every other type
  static bool IsNullable(Type t) { return t.nullable && isValueType(t); }
  static void DumpLog(const Value& data, const std::string& left, Log& log);
  static bool IsKeyData(const Value& data, const std::string& key, Log& log);

  static std::string typeName(Type t);          // "int", "int?", "string", "dictionary", ...
  static std::string typeName(const Value& v);  // "long", "double", "string", "list", ...
  static bool isValueType(Type t) { return t.kind <= Type::Kind::Double; }

  template <class T>
  static constexpr Type typeOf();

 private:
  static void fail(Type t, const Value& data, const std::string& key, Log& log);
};

template <class T>
constexpr JsonUtility_forRERE::Type JsonUtility_forRERE::typeOf() {
  using K = Type::Kind;
  if constexpr (IsOptional<T>::value) {
    return {typeOf<typename T::value_type>().kind, true};
  } else if constexpr (std::is_same_v<T, bool>) {
    return {K::Bool};
  } else if constexpr (std::is_same_v<T, char32_t>) {
    return {K::Char};
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return {K::Int};
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return {K::Long};
  } else if constexpr (std::is_same_v<T, float>) {
    return {K::Float};
  } else if constexpr (std::is_same_v<T, double>) {
    return {K::Double};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {K::String};
  } else {
    static_assert(std::is_same_v<T, Value>, "a JSON lookup type");
    return {K::Object};
  }
}

// The typed lookup: the value is handed out as a T. A null found for a string or object gives
// an empty one; for an optional it gives none.
template <class T>
bool JsonUtility_forRERE::GetData(const Value& data, const std::string& key, T& ret, Log& log) {
  Data found;
  const bool ok = GetData(typeOf<T>(), data, key, found, log);
  if constexpr (IsOptional<T>::value) {
    using U = typename T::value_type;
    if (auto* u = std::get_if<U>(&found))
      ret = *u;
    else
      ret = std::nullopt;
  } else {
    if (auto* u = std::get_if<T>(&found))
      ret = *u;
    else
      ret = T{};
  }
  return ok;
}

}  // namespace sorvane
