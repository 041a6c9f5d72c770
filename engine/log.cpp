#include "engine/log.h"

namespace sorvane {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::write(Level level, std::string_view text) {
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
  lines_.push_back({level, std::string(text)});
}

bool Log::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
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
