// A fault the local data server plays on every answer, so the game's network failure paths can be
// driven on purpose ("none", "hang", "status:CODE", "empty", "truncate", "garbage", "delay:MS").
#pragma once

#include <optional>
#include <string>

namespace sorvane::devserver {

struct Fault {
  enum class Kind { None, Hang, Status, Empty, Truncate, Garbage, Delay };
  Kind kind = Kind::None;
  int value = 0;  // the status code of Status, the milliseconds of Delay

  static std::optional<Fault> parse(const std::string& text);  // nullopt: not a fault's name
  std::string name() const;                                    // the text parse() reads back
};

}  // namespace sorvane::devserver
