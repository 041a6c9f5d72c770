/*
 * Walks a template tree without building it and gathers the "image" settings of the objects that
 * would be shown. Walk carries the result through the recursion: node() descends into nested
 * templates first, then the node's own components, its overrides and its children, while add()
 * drops repeats and keeps first-seen order.
 */
#include "engine/template_pictures.h"

#include <algorithm>
#include <memory>

#include "engine/resources.h"

namespace sorvane {

namespace {

constexpr int kMaxNesting = 16;  // a template that names itself stops here

struct Walk {
  Resources& resources;
  const std::vector<std::string>& switched_on;
  std::vector<std::string> names;
  std::vector<std::shared_ptr<const TemplateNode>> held;  // nested templates stay alive

  void add(const Value& settings) {
    const Value* image = settings.find("image");
    // The override loop also passes values that are not objects, such as an "active" flag; find()
    // gives null for those.
    if (!image || !image->isString() || image->asString().empty()) return;
    if (std::find(names.begin(), names.end(), image->asString()) == names.end())
      names.push_back(image->asString());
  }

  bool switchedOn(const std::string& path) const {
    return !path.empty() &&
           std::find(switched_on.begin(), switched_on.end(), path) != switched_on.end();
  }

  void node(const TemplateNode& n, int depth, const std::string& path) {
    // Returning here cuts off the whole subtree, so a switched-on child under a hidden parent is
    // not reached unless the parent's path is listed as well.
    if ((!n.active && !switchedOn(path)) || depth > kMaxNesting) return;
    if (!n.templateRef.empty()) {
      if (auto t = resources.loadTemplate(n.templateRef)) {
        held.push_back(t);
        node(*t, depth + 1, path);  // its root is this object
      }
    }
    for (const auto& [type, settings] : n.components) add(settings);
    // An override only adds its image: the one it replaces stays in the list, and the target's own
    // visibility is not checked.
    for (const auto& [path, by_type] : n.overrides)
      for (const auto& [type, settings] : by_type.members()) add(settings);
    // Here path is the parameter again, not the override key. "anim" with a child "base" gives
    // "anim/base".
    for (const TemplateNode& child : n.children)
      node(child, depth + 1, path.empty() ? child.name : path + "/" + child.name);
  }
};

}  // namespace

std::vector<std::string> templatePictures(Resources& resources, std::string_view name,
                                          const std::vector<std::string>& switched_on) {
  Walk walk{resources, switched_on, {}, {}};
  if (auto t = resources.loadTemplate(name)) walk.node(*t, 0, "");
  return walk.names;
}

}  // namespace sorvane
