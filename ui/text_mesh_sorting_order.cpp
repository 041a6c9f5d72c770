/*
 * Start and update both go through apply, which copies the configured value into the TextMesh, so
 * a changed SortingOrder takes effect on the next update.
 */
#include "ui/text_mesh_sorting_order.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

void TextMeshSortingOrder::describe(ClassBuilder<TextMeshSortingOrder>& c) {
  c.field("SortingOrder", &TextMeshSortingOrder::SortingOrder);
}

void TextMeshSortingOrder::configure(const Value& s) {
  readInto(s, "SortingOrder", SortingOrder);
}

void TextMeshSortingOrder::start() {
  apply();
}

void TextMeshSortingOrder::update() {
  apply();
}

void TextMeshSortingOrder::apply() {
  // The lookup repeats until it succeeds, so a TextMesh added later is still picked up.
  if (!text_) text_ = gameObject().getComponent<TextMesh>();
  if (!text_) {
    if (!warned_)
      world().log().warning("TextMeshSortingOrder: no TextMesh on " + gameObject().path());
    warned_ = true;
    return;
  }
  text_->sortingOrder = SortingOrder;
}

}  // namespace sorvane
