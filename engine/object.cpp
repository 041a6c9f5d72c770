/*
 * Keeps the scene tree and answers questions about it. Each object sits in exactly one owning
 * list, its parent's children or the world's roots, and parent_ is the plain pointer back up.
 * World transforms, effective activity and paths are not cached but worked out by walking up that
 * chain on each call, while the name searches walk down.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace sorvane {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children go first so a component's destructor never sees a half-gone subtree.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase; erasing the slot while it still held the pointer
  // would destroy this object in the middle of its own move.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(std::move(self));
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  active_ = active;
}

// The parent's scale stretches the local offset: a local x of 1 under a parent at x 10 with scale
// 2 lands at 12.
Vec3 GameObject::worldPosition() const {
  if (!parent_) return position_;
  Vec3 ps = parent_->worldScale();
  return parent_->worldPosition() + position_ * ps;
}

Vec3 GameObject::worldScale() const {
  return parent_ ? parent_->worldScale() * scale_ : scale_;
}

void GameObject::setWorldPosition(Vec3 p) {
  if (!parent_) {
    position_ = p;
    return;
  }
  Vec3 base = parent_->worldPosition();
  Vec3 s = parent_->worldScale();
  // An axis the parent scales to zero cannot be inverted, so its local coordinate becomes 0.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  position_ = {div(p.x - base.x, s.x), div(p.y - base.y, s.y), div(p.z - base.z, s.z)};
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "a//b" and "/a/b" find the same object as "a/b".
    if (head.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->destroyed_ && c->name_ == head) {
        next = c.get();
        break;
      }
    // No backtracking: of siblings sharing a name, only the first not destroyed is followed.
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
  for (auto& c : children_) {
    // A destroyed child hides its whole subtree from the search.
    if (c->destroyed_) continue;
    if (c->name_ == name) return c.get();
    if (GameObject* g = c->findDescendant(name)) return g;
  }
  return nullptr;
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* GameObject::getComponent(std::string_view type_name) const {
  for (auto& c : components_)
    if (c->typeName() == type_name) return c.get();
  return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(std::move(component));
  return components_.back().get();
}

}  // namespace sorvane
