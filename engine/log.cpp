/*
 * Escapes each message once, then sends the same text to standard error if the echo flag and level
 * allow, to the file if one is open, and to a bounded queue in memory. The searches read only that
 * queue, so they match the escaped form and miss lines that have dropped off it. Reopening or
 * destroying the log closes the current file.
 */
#include "engine/log.h"

namespace sorvane {

Log::~Log() {
  if (file_) std::fclose(file_);
}

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Zero past the end, so a trailing 0xc2 fails the range test below and is copied unchanged.
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // U+0080..U+009F, the C1 controls
      std::snprintf(buf, sizeof buf, "\\u%04x", next);
      out += buf;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log::write(Level level, std::string_view raw) {
  const std::string line = escapeControls(raw);
  const std::string_view text = line;
  const char* prefix = level == Level::Warning ? "warning: "
                       : level == Level::Error ? "error: "
                                               : "";
  if (echo_ && level >= echo_from_)
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  if (file_) {
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(file_);
  }
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back({level, line});
}

bool Log::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  // If opening fails, file_ becomes null, so write() skips the file and the old handle is not
  // closed twice.
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

bool Log::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int Log::count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

}  // namespace sorvane
