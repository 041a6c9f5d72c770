/*
 * Turns the first touch of each frame into a code in input_status[0] that other components read.
 * Every handled phase except Stationary and Canceled runs a hit test, which refreshes the collider
 * and ray results; a press remembers its object and highlights it, and a lift over an object
 * compares the two to choose a button or cell code. The pressed object outlives the frame as a raw
 * pointer with its path, so update first checks that it still exists before any handler uses it.
 */
#include "game/input_code.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// Whether `target` is still the live object at `path`; siblings may share a name, so every
// same-named branch is followed. Compares pointer values only, never dereferences `target`.
bool liveAt(const std::vector<GameObject*>& level, std::string_view path,
            const GameObject* target) {
  // "System/Main Camera" splits into "System" and "Main Camera"; a path without a slash is all
  // head and ends the descent.
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (GameObject* o : level) {
    if (o->destroyed() || o->name() != head) continue;
    // At the last name only identity counts. A sibling with the same name may still be the target,
    // so the search goes on.
    if (rest.empty()) {
      if (o == target) return true;
      continue;
    }
    std::vector<GameObject*> next;
    for (auto& c : o->children()) next.push_back(c.get());
    if (liveAt(next, rest, target)) return true;
  }
  return false;
}

std::string pathOf(const Collider2D* c) {
  return c ? c->gameObject().path() : std::string();
}

void setChildActive(GameObject& o, std::string_view child, bool on) {
  // Colliders without highlight children (a popup's backdrop) are pressed like buttons.
  if (GameObject* c = o.find(child)) c->setActive(on);
}

}  // namespace

void InputCode::describe(ClassBuilder<InputCode>& c) {
  c.order(-100);  // the slots are filled before any other component reads them
  c.method("setMode", &InputCode::setMode);
  c.method("clearInput", &InputCode::clearInput);
  c.method("checkInputUp", &InputCode::checkInputUp);
  c.field("input_status", &InputCode::input_status);
  c.field("mode", &InputCode::mode);
  c.field("Camera", std::function<Value(const InputCode&)>([](const InputCode& t) {
            return Value(t.Camera ? t.Camera->gameObject().path() : std::string());
          }));
  c.field("tapPoint2D", std::function<Value(const InputCode&)>([](const InputCode& t) {
            Value v = Value::array();
            v.push(Value(t.tapPoint2D.x));
            v.push(Value(t.tapPoint2D.y));
            return v;
          }));
  c.field("collistion2D", std::function<Value(const InputCode&)>(
                              [](const InputCode& t) { return Value(t.collision_path_); }));
  c.field("hit2D", std::function<Value(const InputCode&)>(
                       [](const InputCode& t) { return Value(t.hit_path_); }));
  // Reports the path saved at press time, so reading this field never touches an object that may
  // be gone.
  c.field("hitObject2D", std::function<Value(const InputCode&)>([](const InputCode& t) {
            return Value(t.hitObject2D ? t.hit_object_path_ : std::string());
          }));
}

void InputCode::start() {
  if (GameObject* cam = world().find("System/Main Camera"))
    Camera = cam->getComponent<sorvane::Camera>();
  // Without a camera hitTest clears its results and finds nothing, so touches still give plain
  // down, move and up codes.
  if (!Camera)
    world().log().warning("InputCode: no camera on \"System/Main Camera\"; taps hit nothing");
  setMode(MODE_SINGLE);
}

// Any other value is stored as the mode but leaves the multi-touch setting as it was.
void InputCode::setMode(int mode_param) {
  if (mode_param == MODE_DOUBLE) world().input().multiTouchEnabled = true;
  if (mode_param == MODE_SINGLE) world().input().multiTouchEnabled = false;
  mode = mode_param;
}

void InputCode::clearInput() {
  input_status = {INPUT_NULL, INPUT_NULL};
}

float InputCode::checkInputDistance(float dx, float dy, float nx, float ny) const {
  return std::hypot(dx - nx, dy - ny);
}

void InputCode::update() {
  // Must come first: the handlers below follow hitObject2D, which may point to an object destroyed
  // since the last frame.
  forgetVanishedPress();
  Input& in = world().input();
  // With no touch this frame slot 0 keeps its last code until clearInput, a later touch or another
  // writer changes it.
  if (in.touchCount() > 0) {
    const Touch t = in.getTouch(0);
    switch (t.phase) {
      case TouchPhase::Began:
        fingerDown(t.position);
        break;
      case TouchPhase::Moved:
        fingerMoved(t.position);
        break;
      case TouchPhase::Ended:
        fingerLifted(t.position);
        break;
      case TouchPhase::Stationary:
      case TouchPhase::Canceled:
        input_status[0] = INPUT_NULL;
        break;
    }
  }
  // In single mode a code standing in both slots is kept only in slot 0, so readers do not see it
  // twice.
  if (mode == MODE_SINGLE && input_status[0] == input_status[1]) input_status[1] = INPUT_NULL;
}

void InputCode::fingerDown(Vec2 p) {
  input_status[0] = INPUT_DOWN;
  hitTest(p, true);
  // A press that lands on an object is taken by its highlight, so readers see INPUT_DOWN only for
  // touches on empty space.
  if (collistion2D && hit2D && input_status[0] == INPUT_DOWN) {
    pressHighlight(*rayObject());
    input_status[0] = INPUT_NULL;
  }
}

// Moving never starts a press: sliding from empty space onto a button highlights nothing, and
// lifting there gives no button code.
void InputCode::fingerMoved(Vec2 p) {
  input_status[0] = INPUT_DOWNING;
  hitTest(p, true);
  if (collistion2D) {
    // The highlight stays on the pressed object even over another collider.
    if (hit2D) input_status[0] = INPUT_NULL;
  } else if (hitObject2D) {
    releaseHighlight();  // sliding off every collider cancels the press
  }
}

void InputCode::fingerLifted(Vec2 p) {
  input_status[0] = INPUT_UP;
  hitTest(p, true);
  if (collistion2D) {
    if (hit2D && hitObject2D) {
      // The code must be worked out before the highlight is released, since checkInputUp needs
      // hitObject2D and releaseHighlight clears it.
      checkInputUp(0);
      releaseHighlight();
    }
  } else if (hitObject2D) {
    releaseHighlight();
  }
}

void InputCode::hitTest(Vec2 screen_point, bool cast) {
  // Cleared first, so that a missing camera or a miss cannot leave the previous touch's results
  // standing.
  collistion2D = nullptr;
  hit2D = {};
  if (Camera) {
    tapPoint2D = Camera->screenToWorld(screen_point, world().screenSize());
    collistion2D = overlapPoint(world(), tapPoint2D);
    // The ray is only needed once something is under the finger.
    if (cast && collistion2D) hit2D = raycast(world(), tapPoint2D, {0, -1});
  }
  // Paths are copied now because the described fields may be read after these colliders are gone.
  collision_path_ = pathOf(collistion2D);
  hit_path_ = pathOf(hit2D.collider);
}

GameObject* InputCode::rayObject() const {
  return hit2D.collider ? &hit2D.collider->gameObject() : nullptr;
}

// Only one object is highlighted at a time; pressing another puts the earlier one back to its
// "off" look first.
void InputCode::pressHighlight(GameObject& object) {
  if (hitObject2D && hitObject2D != &object) releaseHighlight();
  setChildActive(object, "on", true);
  setChildActive(object, "off", false);
  hitObject2D = &object;
  // Saved while the object is alive, as liveAt later needs the path without asking the object for
  // it.
  hit_object_path_ = object.path();
}

void InputCode::releaseHighlight() {
  if (!hitObject2D) return;
  setChildActive(*hitObject2D, "on", false);
  setChildActive(*hitObject2D, "off", true);
  hitObject2D = nullptr;
  hit_object_path_.clear();
}

void InputCode::forgetVanishedPress() {
  // A screen change can destroy the pressed button while the finger is still down.
  if (hitObject2D && !liveAt(world().roots(), hit_object_path_, hitObject2D)) {
    // Only the pointer and path are dropped; the "on" and "off" children are left alone because
    // the object may already be freed.
    hitObject2D = nullptr;
    hit_object_path_.clear();
  }
}

// Relies on a hit test for the current touch and on the press still being remembered. If nothing
// matches, the slot keeps its value, which is INPUT_UP when called from fingerLifted.
void InputCode::checkInputUp(int i) {
  GameObject* released = rayObject();
  if (i < 0 || i >= static_cast<int>(input_status.size()) || !released || !hitObject2D) return;
  const std::string& r = released->name();
  const std::string& p = hitObject2D->name();
  // Press and release must carry the same listed name, so going down on one button and lifting on
  // another gives no button code.
  for (const ButtonName& b : BUTTONS)
    if (r == b.name && p == b.name) input_status[i] = b.code;

  if (r.find(CELL_PREFIX) == std::string::npos || p.find(CELL_PREFIX) == std::string::npos) return;
  // The cell under the finger at release wins, whichever cell went down.
  const std::string_view digits = std::string_view(r).substr(r.rfind('_') + 1);
  // A name ending in "_12" gives 12 and the code INPUT_BUTTON_CELL_ + 12. With no "_" the whole
  // name is tried, since npos + 1 wraps to 0.
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole tail must be a number, so "3b" is refused, and the upper limit keeps the addition
  // below from overflowing.
  const bool ok = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
                  n <= INT_MAX - INPUT_BUTTON_CELL_;
  if (!ok) {
    // insert reports true only for a new name, so each bad cell is logged once however often it is
    // tapped.
    if (bad_cell_names_.insert(r).second)
      world().log().warning("InputCode: cell \"" + r +
                            "\" has no number after its last \"_\"; no code");
    return;
  }
  input_status[i] = INPUT_BUTTON_CELL_ + n;
}

}  // namespace sorvane
