/*
 * Runs a parsed script against a game world, one command at a time, handing control back to the
 * caller whenever a frame must pass. The caller repeats advance() and runs a frame for each
 * RunFrame, until it gets Finished or Failed. Each call resumes the current command through
 * execute(), which keeps its progress in members such as the frame counter and the tap phase.
 * Those members are shared by the commands, so one command has to finish before the next starts.
 */
#include <cmath>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/game_units.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/script.h"
#include "engine/world.h"

namespace sorvane {

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, World& world, ScriptHooks hooks)
    : commands_(std::move(commands)), world_(world), hooks_(std::move(hooks)) {}

ScriptRunner::Status ScriptRunner::advance() {
  // A failure is final: later calls return Failed again without executing anything.
  if (failed_) return Status::Failed;
  while (pc_ < commands_.size() && !quit_) {
    // The second argument is true only on a command's first entry; after a NeedsFrame the same
    // command is entered again with false, so counters are not reset and events are not sent
    // twice.
    Step s = execute(commands_[pc_], !in_progress_);
    if (s == Step::Fail) {
      failed_ = true;
      return Status::Failed;
    }
    if (s == Step::NeedsFrame) {
      in_progress_ = true;
      return Status::RunFrame;
    }
    in_progress_ = false;
    ++pc_;
  }
  return Status::Finished;
}

ScriptRunner::Step ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
  error_ = "line " + std::to_string(c.line) + ": " + why;
  error_line_ = c.line;
  error_reason_ = why;
  return Step::Fail;
}

// Fills why only when the result is false. The "no field" prefix is also a signal: execute() looks
// for it to tell a missing field from a condition that is merely unmet.
bool ScriptRunner::holds(const ScriptCondition& c, std::string& why) {
  auto v = world_.field(c.field);
  if (!v) {
    why = "no field " + c.field;
    return false;
  }
  int cmp = 0;
  if (c.value.isString() || v->isString()) {
    if (!(c.value.isString() && v->isString())) {
      why = c.field + " is " + v->dump() + ", not comparable with " + c.value.dump();
      return false;
    }
    cmp = v->asString().compare(c.value.asString());
  } else {
    auto num = [](const Value& x) {
      // Bools compare as 1 and 0, so a true field satisfies == 1.
      return x.isBool() ? (x.asBool() ? 1.0 : 0.0) : x.asNumber(NAN);
    };
    double a = num(*v), b = num(c.value);
    if (std::isnan(a) || std::isnan(b)) {
      why = c.field + " is " + v->dump() + ", not a number";
      return false;
    }
    // The tolerance scales with the expected value but never drops below 1e-6. Against 1000 it is
    // 0.001, so 1000.0005 counts as equal and fails both > and !=.
    cmp = std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)) ? 0 : (a < b ? -1 : 1);
  }
  bool ok = (c.op == "==" && cmp == 0) || (c.op == "!=" && cmp != 0) || (c.op == "<" && cmp < 0) ||
            (c.op == "<=" && cmp <= 0) || (c.op == ">" && cmp > 0) || (c.op == ">=" && cmp >= 0);
  if (!ok) why = c.field + " is " + v->dump() + ", expected " + c.op + " " + c.value.dump();
  return ok;
}

ScriptRunner::Step ScriptRunner::tap(const ScriptCommand& c, bool optional) {
  if (tap_phase_ == 0) {
    Camera* cam = world_.mainCamera();
    const Vec2 screen = world_.screenSize();
    Collider2D* best = nullptr;
    Vec2 at;
    if (cam) {
      for (Collider2D* col : activeCollidersInDrawOrder(world_)) {
        const GameObject& o = col->gameObject();
        const std::string& n = o.name();
        std::string p = o.path();
        // Matches the object's own name or whole trailing path segments: "b/c" fits "a/b/c" but
        // not "a/xb/c", because the slash is part of the comparison.
        bool named = n == c.text ||
                     (p.size() > c.text.size() && p.compare(p.size() - c.text.size() - 1,
                                                            std::string::npos, "/" + c.text) == 0);
        if (!named) continue;
        Vec2 s = cam->worldToScreen(col->worldCenter(), screen);
        if (s.x < 0 || s.y < 0 || s.x >= screen.x || s.y >= screen.y) continue;
        best = col;  // later in draw order is on top
        at = s;
      }
    }
    if (!best)
      return optional ? Step::Done : fail(c, "no active collider \"" + c.text + "\" on screen");
    return press(at.x, at.y);
  }
  // Later entries reuse the stored point without searching again, so the release lands where the
  // press did even if the object has moved or vanished.
  return press(tap_x_, tap_y_);
}

// Takes three entries: Began and a frame, Ended and a frame, then the phase returns to 0 for the
// next tap. Coordinates passed after the first entry are ignored.
ScriptRunner::Step ScriptRunner::press(float x, float y) {
  if (tap_phase_ == 0) {
    tap_x_ = x;
    tap_y_ = y;
    world_.input().push({TouchPhase::Began, {tap_x_, tap_y_}});
    tap_phase_ = 1;
    return Step::NeedsFrame;
  }
  if (tap_phase_ == 1) {
    world_.input().push({TouchPhase::Ended, {tap_x_, tap_y_}});
    tap_phase_ = 2;
    return Step::NeedsFrame;
  }
  tap_phase_ = 0;
  return Step::Done;
}

// A script's point on this screen: game units fitted as the window fits the game's picture, or
// the screen's own pixels for the -px verbs.
Vec2 ScriptRunner::screenPoint(const ScriptCommand& c) const {
  const Vec2 p{static_cast<float>(c.x), static_cast<float>(c.y)};
  return c.pixels ? p : gameUnitsToScreen(p, world_.screenSize());
}

ScriptRunner::Step ScriptRunner::execute(const ScriptCommand& c, bool first) {
  const std::string& v = c.verb;
  if (v == "frames" || v == "wait") {
    if (first) frames_left_ = static_cast<long>(c.number);
    // With 3, this asks for three frames and is done on the fourth entry; zero or less passes at
    // once.
    if (frames_left_ <= 0) return Step::Done;
    --frames_left_;
    return Step::NeedsFrame;
  }
  // A command carrying a point goes straight to press(), ahead of the search by name in tap().
  if (c.at_point) {
    const Vec2 p = screenPoint(c);
    return press(p.x, p.y);
  }
  if (v == "tap" || v == "tap?") return tap(c, v == "tap?");
  if (v == "touch" || v == "touch-px") {
    if (!first) return Step::Done;
    const std::string& ph = c.args[0];
    const Vec2 p = screenPoint(c);
    if (ph == "down") world_.input().push({TouchPhase::Began, p});
    if (ph == "move") world_.input().push({TouchPhase::Moved, p});
    if (ph == "up") world_.input().push({TouchPhase::Ended, p});
    return Step::NeedsFrame;
  }
  if (v == "until") {
    if (first) frames_left_ = static_cast<long>(c.number);
    std::string why;
    if (holds(*c.condition, why)) return Step::Done;
    // A missing field fails at once, while other unmet conditions, including mismatched types, are
    // retried until the time runs out.
    if (why.rfind("no field", 0) == 0) return fail(c, why);
    // The condition is tested before the count, so 120 allows 120 frames and 121 tests, and the
    // message divides by 60 to report 2 seconds.
    if (frames_left_-- <= 0)
      return fail(c, "until timed out after " + std::to_string(c.number / 60) + " s: " + why);
    return Step::NeedsFrame;
  }
  if (v == "expect") {
    std::string why;
    return holds(*c.condition, why) ? Step::Done : fail(c, "expect failed: " + why);
  }
  if (v == "if") {
    // The condition is decided on first entry only; a nested command that spans frames continues
    // even if the condition stops holding meanwhile.
    if (first) {
      std::string why;
      if (!holds(*c.condition, why)) {
        if (why.rfind("no field", 0) == 0) return fail(c, why);
        return Step::Done;
      }
    }
    return execute(*c.then, first);
  }
  if (v == "expect-log") {
    return world_.log().contains(c.text) ? Step::Done
                                         : fail(c, "no log line contains \"" + c.text + "\"");
  }
  if (v == "expect-active" || v == "expect-inactive") {
    GameObject* o = world_.find(c.args[0]);
    // A missing object fails both verbs, so expect-inactive does not accept absence as inactive.
    if (!o) return fail(c, "no object " + c.args[0]);
    bool want = v == "expect-active";
    if (o->activeInHierarchy() != want)
      return fail(c, c.args[0] + (want ? " is inactive" : " is active"));
    return Step::Done;
  }
  if (v == "dump") {
    if (hooks_.print) hooks_.print(world_.dumpFields().dump());
    return Step::Done;
  }
  if (v == "screenshot") {
    std::string why = hooks_.screenshot ? hooks_.screenshot(c.args[0]) : "screenshots unavailable";
    // A screenshot that cannot be made is logged as a warning and the script goes on.
    if (!why.empty()) world_.log().warning("screenshot " + c.args[0] + ": " + why);
    return Step::Done;
  }
  if (v == "layout") {
    std::string why = hooks_.layout ? hooks_.layout(c.args[0]) : "layout reports unavailable";
    if (!why.empty()) world_.log().warning("layout " + c.args[0] + ": " + why);
    return Step::Done;
  }
  if (v == "pause" || v == "resume") {
    world_.pause(v == "pause");
    return Step::Done;
  }
  if (v == "back") {
    // The system's back, as a phone's back gesture sends it; the game takes it in the next frame.
    if (!first) return Step::Done;
    world_.input().pushBack();
    return Step::NeedsFrame;
  }
  if (v == "quit") {
    world_.quit();
    // Ends the loop in advance() with Finished, leaving any remaining commands unexecuted.
    quit_ = true;
    return Step::Done;
  }
  // Verbs supplied by the world are looked up last, so a built-in verb of the same name wins. They
  // complete in one step, and a non-empty result is the failure reason.
  if (const World::Verb* verb = world_.verb(v)) {
    std::string why = (*verb)(c.args);
    return why.empty() ? Step::Done : fail(c, why);
  }
  return fail(c, "unknown command \"" + v + "\"");
}

}  // namespace sorvane
