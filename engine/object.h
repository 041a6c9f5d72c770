// A scene object: a named node with a parent, children, an active flag, a local transform and its
// components. Objects are owned by their parent (roots by the world) and destroyed at frame end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace sorvane {

class Component;
class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* child(size_t index) const;
  void setParent(GameObject* parent);  // nullptr makes it a root; keeps the local transform

  // Own flag and the effective one (the object and every ancestor active).
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Vec3 localPosition() const { return position_; }
  void setLocalPosition(Vec3 p) { position_ = p; }
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 s) { scale_ = s; }
  Vec3 worldPosition() const;
  Vec3 worldScale() const;  // product of the local scales up the tree
  void setWorldPosition(Vec3 p);

  bool dontDestroy() const { return dont_destroy_; }  // survives scene reloads
  void setDontDestroy(bool on) { dont_destroy_ = on; }
  bool hidden() const { return hidden_; }  // left out of listings and dumps
  void setHidden(bool on) { hidden_ = on; }
  bool destroyed() const { return destroyed_; }  // destroy requested; gone at frame end

  // Path lookup relative to this object: "anim/base/header/anim". Empty path gives this object.
  GameObject* find(std::string_view path) const;
  GameObject* findDescendant(std::string_view name) const;  // depth first, this object excluded
  std::string path() const;                                 // absolute, "System/MainProcessCode"

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const;  // this object first, then descendants depth first
  Component* getComponent(std::string_view type_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* addComponent(std::unique_ptr<Component> component);  // used by the world

 private:
  friend class World;
  World* world_;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 position_{};
  Vec3 scale_{1, 1, 1};
  bool active_ = true;
  bool dont_destroy_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (auto& c : children_)
    if (auto* t = c->getComponentInChildren<T>()) return t;
  return nullptr;
}

}  // namespace sorvane
