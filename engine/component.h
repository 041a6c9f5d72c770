// The base of every component: hooks the world calls (creation, first frame, update, late update,
// pause, quit, destroy) and conveniences for delayed calls, routines and settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/routine.h"

namespace sorvane {

class CanvasGroup;
class ClassInfo;
class GameObject;
class Renderer;
class Value;
class World;

class Component {
 public:
  virtual ~Component() = default;

  // Hooks. awake runs when the component is created (its whole template already built); start on
  // the first frame after that while it is active; update and lateUpdate every active frame.
  virtual void configure(const Value& settings);  // values from the scene file or template
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onPause(bool paused) { (void)paused; }
  virtual void onQuit() {}
  virtual void onDestroy() {}

  // What the draw list looks for in every component of every object each frame, without the
  // cost of a dynamic_cast (a string comparison when it fails).
  virtual const Renderer* asRenderer() const { return nullptr; }
  virtual const CanvasGroup* asCanvasGroup() const { return nullptr; }

  GameObject& gameObject() const { return *object_; }
  World& world() const;
  const ClassInfo& classInfo() const { return *info_; }
  const std::string& typeName() const;
  bool isActiveAndEnabled() const;
  bool enabled = true;

  // Delayed calls by method name on the scaled game clock (the method is one of this class's
  // registered names). A delay of 0 runs after the current call returns.
  void invoke(std::string_view method, double delay_seconds);
  void cancelInvoke(std::string_view method);
  void cancelInvoke();  // every pending call of this component
  bool isInvoking(std::string_view method) const;

  // Routines run until they finish or this component (or its object) is destroyed.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 private:
  friend class World;
  friend class GameObject;
  friend class ComponentRegistry;
  GameObject* object_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  uint64_t created_frame_ = 0;
};

}  // namespace sorvane
