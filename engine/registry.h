// The one registry of component classes: each class is created by its type name from the scene
// file and declares, once, the names callable by message or delayed call and the fields it shows
// to the automation dump.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/value.h"

namespace sorvane {

class Component;

// The argument of a message or a delayed call: none, one int or one bool.
using MessageArg = std::variant<std::monostate, int, bool>;

class ClassInfo {
 public:
  enum class ArgKind { None, Int, Bool };
  struct Method {
    ArgKind arg;
    std::function<void(Component&, const MessageArg&)> call;
  };
  struct Field {
    std::string name;
    std::function<Value(const Component&)> get;
  };

  std::string name;
  int order = 0;  // lower runs its hooks first within a phase (the input component is first)
  // Which per-frame hooks the class has of its own: the frame loop skips the others, so the many
  // sprites and texts of a screen cost nothing per frame.
  bool has_start = true, has_update = true, has_late_update = true;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, Method, std::less<>> methods;
  std::vector<Field> fields;

  const Method* method(std::string_view n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
  }
};

// Converts a field to a dump value; arrays become lists.
template <class T>
Value toValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_integral_v<T>) {
    return Value(static_cast<int64_t>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Value(static_cast<double>(v));
  } else if constexpr (std::is_convertible_v<T, std::string>) {
    return Value(std::string(v));
  } else {
    Value a = Value::array();
    for (const auto& item : v) a.push(toValue(item));
    return a;
  }
}

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  ClassBuilder& order(int o) {
    info_.order = o;
    return *this;
  }
  ClassBuilder& method(const std::string& name, void (T::*fn)()) {
    info_.methods[name] = {ClassInfo::ArgKind::None,
                           [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }};
    return *this;
  }
  ClassBuilder& method(const std::string& name, void (T::*fn)(int)) {
    info_.methods[name] = {ClassInfo::ArgKind::Int, [fn](Component& c, const MessageArg& a) {
                             (static_cast<T&>(c).*fn)(std::get<int>(a));
                           }};
    return *this;
  }
  ClassBuilder& method(const std::string& name, void (T::*fn)(bool)) {
    info_.methods[name] = {ClassInfo::ArgKind::Bool, [fn](Component& c, const MessageArg& a) {
                             (static_cast<T&>(c).*fn)(std::get<bool>(a));
                           }};
    return *this;
  }
  template <class F>
  ClassBuilder& field(const std::string& name, F T::*member) {
    info_.fields.push_back(
        {name, [member](const Component& c) { return toValue(static_cast<const T&>(c).*member); }});
    return *this;
  }
  // A computed field, for values that live behind an accessor.
  ClassBuilder& field(const std::string& name, std::function<Value(const T&)> get) {
    info_.fields.push_back(
        {name, [get](const Component& c) { return get(static_cast<const T&>(c)); }});
    return *this;
  }

 private:
  ClassInfo& info_;
};

// Whether T replaces a per-frame hook of Component (itself or through a base); true when that
// cannot be told from here (a hook declared private), so the hook is never skipped wrongly.
template <class T>
constexpr bool hasOwnStart() {
  if constexpr (requires { &T::start; })
    return !std::is_same_v<decltype(&T::start), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool hasOwnUpdate() {
  if constexpr (requires { &T::update; })
    return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool hasOwnLateUpdate() {
  if constexpr (requires { &T::lateUpdate; })
    return !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
  else
    return true;
}

class ComponentRegistry {
 public:
  // Registers T under name; T may offer `static void describe(ClassBuilder<T>&)`.
  template <class T>
  ClassBuilder<T> add(const std::string& name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->has_start = hasOwnStart<T>();
    info->has_update = hasOwnUpdate<T>();
    info->has_late_update = hasOwnLateUpdate<T>();
    ClassInfo& ref = *info;
    classes_[name] = std::move(info);
    ClassBuilder<T> b(ref);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    return b;
  }
  const ClassInfo* find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
  }
  std::vector<const ClassInfo*> all() const {
    std::vector<const ClassInfo*> v;
    for (auto& [_, c] : classes_) v.push_back(c.get());
    return v;
  }

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
};

void registerEngineComponents(ComponentRegistry& registry);  // sprites, texts, colliders, ...

}  // namespace sorvane
