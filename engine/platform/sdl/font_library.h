// Fonts for text drawing: faces found through fontconfig by family, weight and slant (DejaVu Sans
// by default), opened with SDL_ttf at a pixel size and kept open, and a fallback face for each
// character the chosen face lacks.
#pragma once

#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
typedef struct _FcConfig FcConfig;  // the browser build ships its fonts and has no fontconfig
#else
#include <fontconfig/fontconfig.h>
#endif

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace sorvane {

struct FontFace {
  std::string family;  // empty: the default family
  bool bold = false, italic = false;
  friend bool operator<(const FontFace& a, const FontFace& b) {
    return std::tie(a.family, a.bold, a.italic) < std::tie(b.family, b.bold, b.italic);
  }
};

class FontLibrary {
 public:
  static constexpr const char* kDefaultFamily = "DejaVu Sans";

  // files: the only faces to look in (tests that must not depend on the machine's fonts);
  // empty: every font fontconfig knows.
  explicit FontLibrary(const std::vector<std::string>& files = {});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool ok() const { return ok_; }  // SDL_ttf started and a default face was found
  // The face at a pixel size (the em height), null when no file can be opened.
  TTF_Font* font(const FontFace& face, int px);
  // A face that has the character, at the same size and style: face itself when it has it, else
  // the first fontconfig suggests; face when none has it (the missing-glyph box is drawn).
  TTF_Font* fontFor(char32_t ch, const FontFace& face, int px);
  int openFonts() const { return static_cast<int>(fonts_.size()); }
  void trim();  // closes every font when too many sizes are open (text animations)

 private:
  std::string fileFor(const FontFace& face);
  std::string fallbackFileFor(char32_t ch, const FontFace& face);
  TTF_Font* open(const std::string& file, int px);
  // The file's bytes, mapped once and shared by every size opened from it: FreeType then reads
  // glyphs from memory instead of seeking and reading the file for each one. Null: not mapped.
  struct Mapping {
    const void* data = nullptr;
    size_t size = 0;
  };
  const Mapping& mapped(const std::string& file);

  bool ok_ = false;
  bool ttf_started_ = false;
  FcConfig* config_ = nullptr;
  std::map<FontFace, std::string> files_;
  std::map<std::pair<char32_t, FontFace>, std::string> fallback_files_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, Mapping> mappings_;  // outlive the fonts read from them
};

}  // namespace sorvane
