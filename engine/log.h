// The engine log: warnings and errors to standard error (every line with setEchoLevel(Info)),
// every line to an optional file and to the capture, which tests and scripts read back.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace sorvane {

// The text with every control character written out ("\\x1b", "\\r", "\\n", "\\t", "\\u0085"), so
// a server's text can neither forge a log line nor drive the terminal.
std::string escapeControls(std::string_view text);

class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(Level::Info, text); }
  void warning(std::string_view text) { write(Level::Warning, text); }
  void error(std::string_view text) { write(Level::Error, text); }
  void write(Level level, std::string_view text);

  bool openFile(const std::string& path);               // appends every later line to the file too
  void setEcho(bool on) { echo_ = on; }                 // standard error; default on
  void setEchoLevel(Level from) { echo_from_ = from; }  // the least that reaches standard error
  bool contains(std::string_view text) const;           // some captured line contains text
  int count(std::string_view text) const;               // captured lines that equal text exactly
  const std::deque<Line>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  static constexpr size_t kMaxLines = 200000;  // older lines drop off the capture, not the file
  std::deque<Line> lines_;
  std::FILE* file_ = nullptr;
  bool echo_ = true;
  Level echo_from_ = Level::Warning;
};

}  // namespace sorvane
