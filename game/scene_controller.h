// The contract every screen controller follows: init enters its main state and builds its screen,
// process runs its steps while that state is current, destroy takes the screen down if it is up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class DataCode;
class GameObject;
class MainProcessCode;
class SoundCode;

class SceneController : public Component {
 public:
  void configure(const Value& s) override;  // the template reference, under its field name
  void awake() override;                    // finds the game controller
  void start() override;                    // again, for subclasses whose awake replaces ours

  virtual void init() = 0;     // enterScene, then the screen's own set-up
  virtual void setStatus() {}  // refresh the screen from the game state
  virtual void process() {}    // one frame of the screen's steps
  // A popup opened over the screen, or the last one over it closed: a tutorial hint is hidden
  // while it would point at what cannot be tapped.
  virtual void popupsOver(bool /*any*/) {}
  // Objects of its template, off as written, that its set-up will switch on given the game state
  // now (the chosen patient's portrait): their pictures are read ahead with the template's.
  virtual std::vector<std::string> switchedOn() { return {}; }
  void destroy();  // the screen instance goes; the field is cleared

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
  DataCode* data();         // the master data; nullptr when the scene lacks it
  SoundCode* sound();       // the sound channels; nullptr when the scene lacks them

  // --- The screen instance, by path under its root; a missing object is skipped ---
  GameObject* objectAt(std::string_view path) const;
  void setActiveAt(std::string_view path, bool on);
  void setTextAt(std::string_view path, const std::string& text);    // TextMesh or UIText
  void setImageAt(std::string_view path, const std::string& image);  // a Sprite's picture
  void playClip(std::string_view path, std::string_view clip);       // from its start, speed 1
  // A patient's portrait among a screen's portraits, "<folder>/portrait/s<k>"; and the chosen
  // patient's, as switchedOn() names it (none without the game controller).
  static std::string portraitAt(std::string_view folder, int k);
  std::vector<std::string> chosenPortrait(std::string_view folder);

  // --- Shared steps of the screens ---
  void clickSound();     // effect 0, counted: before every accepted button
  void playMenuMusic();  // music 0 looping, unless it is already the current music
  // Asks the mediation bridge whether a rewarded video is loaded and, if so, starts it.
  bool startRewardVideo();
  // True once, in the first frame after the started video was dismissed.
  bool takeRewardDismissed();

  // Registers the four contract operations and the screen instance as "object<Name>Base".
  template <class T>
  static void describeScene(ClassBuilder<T>& c, const std::string& object_field) {
    c.method("init", &T::init);
    c.method("setStatus", &T::setStatus);
    c.method("process", &T::process);
    c.method("destroy", &T::destroy);
    c.field(object_field,
            std::function<Value(const T&)>([](const T& t) { return Value(t.objectBasePath()); }));
    c.field("mainProcessCode", std::function<Value(const T&)>(
                                   [](const T& t) { return Value(t.mainProcessCodePath()); }));
  }

 private:
  std::string objectBasePath() const;
  std::string mainProcessCodePath() const;
  int state_;
  std::string field_;
  std::string prefab_;
  GameObject* object_ = nullptr;
};

}  // namespace sorvane
