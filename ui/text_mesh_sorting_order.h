// Forces the sorting order of the text mesh on this object, which decides its drawing order
// against the sprites, to a value set in the scene; re-applied every frame.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class TextMesh;

class TextMeshSortingOrder : public Component {
 public:
  static void describe(ClassBuilder<TextMeshSortingOrder>& c);

  void configure(const Value& s) override;  // "SortingOrder"
  void start() override;
  void update() override;

  int SortingOrder = 0;

 private:
  void apply();
  TextMesh* text_ = nullptr;
  bool warned_ = false;
};

}  // namespace sorvane
