// FontLibrary for the browser build: no fontconfig there, so faces are DejaVu Sans files preloaded
// into "/fonts" by the build, chosen by weight and slant. Every family is that one family; a
// character it lacks is drawn as its missing-glyph box.
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/platform/sdl/font_library.h"

namespace sorvane {

namespace {

constexpr size_t kMaxOpenFonts = 96;
constexpr const char* kFontDir = "/fonts/";

}  // namespace

FontLibrary::FontLibrary(const std::vector<std::string>& files) {
  (void)files;  // the shipped files are the only faces here
  ttf_started_ = TTF_Init() == 0;
  ok_ = ttf_started_ && !fileFor({}).empty();
}

FontLibrary::~FontLibrary() {
  (void)config_;  // fontconfig's handle on the desktop; always null here
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttf_started_) TTF_Quit();
}

std::string FontLibrary::fileFor(const FontFace& face) {
  if (auto it = files_.find(face); it != files_.end()) return it->second;
  // The closest file that was shipped: the exact style, then upright, then regular.
  const char* styles[] = {face.bold && face.italic ? "-BoldOblique"
                          : face.bold              ? "-Bold"
                          : face.italic            ? "-Oblique"
                                                   : "",
                          face.bold ? "-Bold" : "", ""};
  std::string file;
  std::error_code ec;
  for (const char* style : styles) {
    const std::string candidate = std::string(kFontDir) + "DejaVuSans" + style + ".ttf";
    if (std::filesystem::exists(candidate, ec)) {
      file = candidate;
      break;
    }
  }
  files_[face] = file;
  return file;
}

std::string FontLibrary::fallbackFileFor(char32_t, const FontFace&) {
  return {};
}

TTF_Font* FontLibrary::open(const std::string& file, int px) {
  if (file.empty() || px <= 0) return nullptr;
  const auto key = std::make_pair(file, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = ttf_started_ ? TTF_OpenFont(file.c_str(), px) : nullptr;
  // Unhinted, as phones draw text: at these sizes it looks the same, and a glyph costs a third
  // less than with the font's own hinting, and half of what the auto-hinter's light mode costs
  // (which first sorts every glyph of the face, at each size opened).
  if (f) TTF_SetFontHinting(f, TTF_HINTING_NONE);
  fonts_[key] = f;
  return f;
}

TTF_Font* FontLibrary::font(const FontFace& face, int px) {
  return open(fileFor(face), px);
}

TTF_Font* FontLibrary::fontFor(char32_t, const FontFace& face, int px) {
  return font(face, px);
}

void FontLibrary::trim() {
  if (fonts_.size() <= kMaxOpenFonts) return;
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

}  // namespace sorvane
