// The contract every screen controller follows: init enters its main state and builds its screen,
// process runs its steps while that state is current, destroy takes the screen down if it is up.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class GameObject;
class MainProcessCode;

class SceneController : public Component {
 public:
  void configure(const Value& s) override;  // the template reference, under its field name
  void start() override;                    // finds the game controller

  virtual void init() = 0;     // enterScene, then the screen's own set-up
  virtual void setStatus() {}  // refresh the screen from the game state
  virtual void process() {}    // one frame of the screen's steps
  void destroy();              // the screen instance goes; the field is cleared

  int ownState() const { return state_; }
  const std::string& prefab() const { return prefab_; }
  GameObject* objectBase() const { return object_; }  // the screen instance while current

  MainProcessCode* mainProcessCode = nullptr;

 protected:
  // field: the name of the template setting, "prefabResourceBase"; the default template is
  // "Prefabs/" + field.
  SceneController(int state, std::string field);

  // destroyAll; main_state = own state, sub_state = 0, wait_timer = 0; the template built.
  void enterScene();
  MainProcessCode* main();  // the game controller, also before this component's first frame

  // Registers the four contract operations and the screen instance as "object<Name>Base".
  template <class T>
  static void describeScene(ClassBuilder<T>& c, const std::string& object_field) {
    c.method("init", &T::init);
    c.method("setStatus", &T::setStatus);
    c.method("process", &T::process);
    c.method("destroy", &T::destroy);
    c.field(object_field,
            std::function<Value(const T&)>([](const T& t) { return Value(t.objectBasePath()); }));
  }

 private:
  std::string objectBasePath() const;
  int state_;
  std::string field_;
  std::string prefab_;
  GameObject* object_ = nullptr;
};

}  // namespace sorvane
