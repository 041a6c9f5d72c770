// The headless runner's script language: parsing lines into commands, and a runner that is
// advanced once per frame, so the same script drives the headless loop and the window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/value.h"

namespace sorvane {

class World;

struct ScriptCondition {
  std::string field;  // "Class.field" or "Class.field[i]"
  std::string op;     // == != < <= > >=
  Value value;        // number, bool or string
};

struct ScriptCommand {
  int line = 0;
  std::string verb;               // frames, wait, tap, tap?, touch, until, expect, expect-log, ...
  std::vector<std::string> args;  // words after the verb
  std::string text;               // the rest of the line (expect-log)
  double number = 0;              // frames, wait, within
  double x = 0, y = 0;            // touch, tap X Y: game units, or screen pixels when `pixels`
  bool at_point = false;          // tap X Y rather than tap NAME
  bool pixels = false;            // touch-px, tap-px: the screen's own pixels
  std::optional<ScriptCondition> condition;  // until, expect, if
  std::shared_ptr<ScriptCommand> then;       // if ... then LINE
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  int error_line = 0;  // 0: no error
  std::string error;
};

// The largest script a runner takes (the browser's page holds its own to the same): a script is
// a few hundred lines, and one past this is a mistake or an attack on the memory.
constexpr size_t kMaxScriptBytes = size_t{1} << 20;

ScriptParse parseScript(const std::string& text);
std::optional<ScriptCommand> parseScriptLine(const std::string& line, int number,
                                             std::string& error);

struct ScriptHooks {
  std::function<std::string(const std::string& name)> screenshot;  // "" ok, else the reason
  std::function<std::string(const std::string& name)> layout;      // the same, for layout
  std::function<void(const std::string& line)> print;              // dump output
};

class ScriptRunner {
 public:
  enum class Status { RunFrame, Finished, Failed };
  ScriptRunner(std::vector<ScriptCommand> commands, World& world, ScriptHooks hooks);

  // Called before every frame: executes lines until one needs a frame (RunFrame) or the script
  // ends (Finished) or fails (Failed: error() names the line and the reason).
  Status advance();
  const std::string& error() const { return error_; }  // "line N: reason"
  int errorLine() const { return error_line_; }
  const std::string& errorReason() const { return error_reason_; }
  int exitCode() const { return failed_ ? 1 : 0; }

 private:
  enum class Step { Done, NeedsFrame, Fail };
  Step execute(const ScriptCommand& c, bool first);
  bool holds(const ScriptCondition& c, std::string& why);
  Step fail(const ScriptCommand& c, const std::string& why);
  Step tap(const ScriptCommand& c, bool optional);
  Step press(float x, float y);  // a finger down on this frame and up on the next
  Vec2 screenPoint(const ScriptCommand& c) const;

  std::vector<ScriptCommand> commands_;
  World& world_;
  ScriptHooks hooks_;
  size_t pc_ = 0;
  bool in_progress_ = false;  // the current command has started and wants more frames
  long frames_left_ = 0;
  int tap_phase_ = 0;
  float tap_x_ = 0, tap_y_ = 0;
  std::string error_, error_reason_;
  int error_line_ = 0;
  bool failed_ = false;
  bool quit_ = false;
};

}  // namespace sorvane
