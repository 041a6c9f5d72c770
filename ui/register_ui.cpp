/*
 * Adds the UI component types to the caller's registry, each under its class name.
 */
#include "engine/registry.h"
#include "ui/fix_aspect_for_2d_camera.h"
#include "ui/fix_aspect_for_3d_camera.h"
#include "ui/outline_text.h"
#include "ui/text_mesh_sorting_order.h"

namespace sorvane {

void registerUiComponents(ComponentRegistry& registry) {
  // The names are separate string literals, so renaming a class leaves its registered name
  // unchanged.
  registry.add<OutlineText>("OutlineText");
  registry.add<FixAspectFor3DCamera>("FixAspectFor3DCamera");
  registry.add<FixAspectFor2DCamera>("FixAspectFor2DCamera");
  registry.add<TextMeshSortingOrder>("TextMeshSortingOrder");
}

}  // namespace sorvane
