// The engine's own component classes, registered by the names the scene file uses.
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/registry.h"
#include "engine/renderables.h"

namespace sorvane {

void registerEngineComponents(ComponentRegistry& r) {
  r.add<Camera>("Camera");
  r.add<Sprite>("Sprite");
  r.add<TextMesh>("TextMesh");
  r.add<UIText>("UIText");
  r.add<UIImage>("UIImage");
  r.add<CanvasGroup>("CanvasGroup");
  r.add<BoxCollider2D>("BoxCollider2D");
  r.add<CircleCollider2D>("CircleCollider2D");
  r.add<Animation>("Animation").order(50);  // clips advance after the game's own updates
  r.add<AudioSource>("AudioSource");
}

}  // namespace sorvane
