// One parameter of a NetworkManager request. The manager only counts them: a request needs one
// to be sent, and their contents never reach the URL.
#pragma once

#include <string>
#include <utility>

namespace sorvane {

struct KeyValue {
  static constexpr int VALUE_TYPE_STRING = 0;
  static constexpr int VALUE_TYPE_INT = 1;

  KeyValue(std::string key, std::string value, int valueType)
      : strKey(std::move(key)), strValue(std::move(value)), nValueType(valueType) {}

  std::string strKey;
  std::string strValue;
  int nValueType;
};

}  // namespace sorvane
