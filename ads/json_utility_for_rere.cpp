/*
 * Looks up keys in decoded JSON and turns the values into the type asked for. The untyped GetData
 * checks the key, then null, then converts bools and numbers through convert or matches other
 * types through isA. The converters throw, and GetData catches that, so callers see only false and
 * a default value. Every failed lookup ends in fail, which writes the whole object to the log
 * through DumpLog.
 */
#include "ads/json_utility_for_rere.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/log.h"

namespace sorvane {

namespace {

using Kind = JsonUtility_forRERE::Type::Kind;
using Data = JsonUtility_forRERE::Data;

// Strings are left out on purpose of the conversion path: "5" asked for as an int is a type
// mismatch, not 5.
bool isPrimitive(const Value& v) {
  return v.isBool() || v.isNumber();
}

// A whole number in range for the wanted integer type; doubles round half to even.
template <class I>
I toInteger(const Value& v, const char* name) {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
  long double x = v.isInt() ? static_cast<long double>(v.asInt()) : std::nearbyint(v.asNumber());
  // NaN compares false with both limits, so only the isfinite test stops it.
  if (!std::isfinite(x) || x < static_cast<long double>(std::numeric_limits<I>::min()) ||
      x > static_cast<long double>(std::numeric_limits<I>::max()))
    throw std::range_error(std::string("Value was either too large or too small for ") + name);
  // An integer is cast from its original value, not from x: where long double is no wider than
  // double, 9007199254740993 would come back as 9007199254740992.
  return v.isInt() ? static_cast<I>(v.asInt()) : static_cast<I>(x);
}

// Expects a bool or a number, which GetData makes sure of. Any non-zero number is true, so 0.5 is
// true as well.
Data convert(const Value& v, Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return v.isBool() ? v.asBool() : v.asNumber() != 0;
    case Kind::Char: {
      // Stricter than the other kinds: a bool or a floating value is refused, while 65 gives 'A'.
      if (!v.isInt())
        throw std::invalid_argument("Invalid cast from " + JsonUtility_forRERE::typeName(v) +
                                    " to char");
      const int64_t c = v.asInt();
      if (c < 0 || c > 0x10FFFF)
        throw std::range_error("Value was too large or too small for char");
      return static_cast<char32_t>(c);
    }
    case Kind::Int:
      return toInteger<int32_t>(v, "int");
    case Kind::Long:
      return toInteger<int64_t>(v, "long");
    case Kind::Float:
      return static_cast<float>(v.isBool() ? (v.asBool() ? 1 : 0) : v.asNumber());
    case Kind::Double:
      return v.isBool() ? (v.asBool() ? 1.0 : 0.0) : v.asNumber();
    default:
      throw std::logic_error("not a value type");
  }
}

// Whether v is of the wanted reference type or derives from it (everything derives from object).
bool isA(const Value& v, Kind kind) {
  switch (kind) {
    case Kind::String:
      return v.isString();
    case Kind::Dictionary:
      return v.isObject();
    case Kind::List:
      return v.isArray();
    case Kind::Object:
      return true;
    default:
      return false;
  }
}

// Null and an empty string both print as nothing; the type name that DumpLog adds after the
// brackets tells them apart.
std::string shown(const Value& v) {
  if (v.isNull()) return "";
  if (v.isString()) return v.asString();
  return v.dump();
}

}  // namespace

std::string JsonUtility_forRERE::typeName(Type t) {
  // Indexed by the enumerator, so the names must keep the order of Type::Kind.
  static constexpr const char* kNames[] = {"bool",   "char",   "int",        "long", "float",
                                           "double", "string", "dictionary", "list", "object"};
  return std::string(kNames[static_cast<int>(t.kind)]) + (IsNullable(t) ? "?" : "");
}

std::string JsonUtility_forRERE::typeName(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      return "null";
    case Value::Type::Bool:
      return "bool";
    case Value::Type::Int:
      return "long";
    case Value::Type::Float:
      return "double";
    case Value::Type::String:
      return "string";
    case Value::Type::Array:
      return "list";
    case Value::Type::Object:
      return "dictionary";
  }
  return "null";
}

JsonUtility_forRERE::Data JsonUtility_forRERE::GetDefaultValue(Type t) {
  // After this line only the six plain value kinds remain, which is why the default case below can
  // stand for double.
  if (!isValueType(t) || t.nullable) return std::monostate{};
  switch (t.kind) {
    // The exact type of each literal picks the variant's alternative, and the typed GetData finds
    // it only under that same type.
    case Kind::Bool:
      return false;
    case Kind::Char:
      return char32_t{0};
    case Kind::Int:
      return int32_t{0};
    case Kind::Long:
      return int64_t{0};
    case Kind::Float:
      return 0.0f;
    default:
      return 0.0;
  }
}

bool JsonUtility_forRERE::IsKeyData(const Value& data, const std::string& key, Log& log) {
  if (!data.isObject()) {
    log.warning("JsonUtility#GetData fail type= key=[" + key + "] e=" + typeName(data) +
                " is not a dictionary");
    return false;
  }
  return data.has(key);
}

void JsonUtility_forRERE::fail(Type t, const Value& data, const std::string& key, Log& log) {
  log.info("JsonUtility#GetData fail type=" + typeName(t) + "  key=[" + key + "]");
  DumpLog(data, "", log);
}

bool JsonUtility_forRERE::GetData(Type t, const Value& data, const std::string& key, Data& ret,
                                  Log& log) {
  // Set first, so that the early returns leave a defined value in ret.
  ret = GetDefaultValue(t);
  if (!IsKeyData(data, key, log)) {
    log.warning("JsonUtility#GetData not found key=[" + key + "]");
    fail(t, data, key, log);
    return false;
  }
  const Value& v = data[key];
  if (v.isNull()) {
    // Null is a successful lookup for strings, dictionaries, lists, objects and nullable types; a
    // plain value type has no way to express it and fails.
    if (!isValueType(t) || t.nullable) {
      ret = std::monostate{};
      return true;
    }
    log.warning("JsonUtility#GetData value is null. needType=" + typeName(t) + " key=[" + key +
                "]");
    fail(t, data, key, log);
    return false;
  }
  try {
    if (isValueType(t) && isPrimitive(v)) {
      ret = convert(v, t.kind);
      return true;
    }
    if (isA(v, t.kind)) {
      // A string is unwrapped only when a string was asked for. Asked for as Object it stays a
      // Value, the alternative the typed lookup then expects.
      if (v.isString() && t.kind == Kind::String)
        ret = v.asString();
      else
        ret = v;
      return true;
    }
  } catch (const std::exception& e) {
    // Reached when convert throws, for example for 3000000000 asked for as an int, which is above
    // 2147483647.
    ret = GetDefaultValue(t);
    log.warning("JsonUtility#GetData fail type=" + typeName(t) + " key=[" + key +
                "] e=" + e.what());
    fail(t, data, key, log);
    return false;
  }
  log.warning("JsonUtility#GetData not match type. needType=" + typeName(t) +
              " valueType=" + typeName(v) + " key=[" + key + "]");
  fail(t, data, key, log);
  return false;
}

void JsonUtility_forRERE::DumpLog(const Value& data, const std::string& left, Log& log) {
  // left is both the indentation and the level mark: an empty one means the outermost call.
  const bool top = left.empty();
  log.info(left + (top ? "===== START ========================="
                       : "----- start -------------------------"));
  auto line = [&](const std::string& head, const Value& v) {
    log.info(head + " = [" + shown(v) + "] " + typeName(v));
    // A nested object or list appears twice, first as text on its own line and then member by
    // member, four spaces deeper.
    if (v.isObject() || v.isArray()) DumpLog(v, left + "    ", log);
  };
  if (data.isObject()) {
    for (const auto& [k, v] : data.members()) line(left + "  key[" + k + "]", v);
  } else if (data.isArray()) {
    for (size_t i = 0; i < data.size(); ++i) line(left + "  " + std::to_string(i), data[i]);
  }
  log.info(left +
           (top ? "====== END ========================" : "----- end -------------------------"));
}

}  // namespace sorvane
