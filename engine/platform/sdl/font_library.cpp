/*
 * Gets from a face and a pixel size to an open font in two steps: fontconfig names a file, then
 * the file is mapped into memory and opened at that size. Each step keeps its answers in a map,
 * failures included, so a miss is not searched for again on every draw. Open fonts go on reading
 * from the mappings, which therefore have to outlive them.
 */
#include "engine/platform/sdl/font_library.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {

namespace {

// Only trim() applies this limit; open() goes past it, and failed opens kept as null count too.
constexpr size_t kMaxOpenFonts = 96;

// The caller owns the pattern and must destroy it.
FcPattern* patternFor(const FontFace& face) {
  const std::string family = face.family.empty() ? FontLibrary::kDefaultFamily : face.family;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  return p;
}

// The string fontconfig hands back belongs to the pattern, so it is copied out before the pattern
// is destroyed.
std::string fileOf(FcPattern* p) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch && file)
    return reinterpret_cast<const char*>(file);
  return {};
}

}  // namespace

FontLibrary::FontLibrary(const std::vector<std::string>& files) {
  ttf_started_ = TTF_Init() == 0;
  if (files.empty()) {
    config_ = FcInitLoadConfigAndFonts();
  } else if ((config_ = FcConfigCreate())) {
    for (const std::string& file : files)
      FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()));
  }
  // Comes last because fileFor() needs config_; it also leaves the default face's file in the
  // cache.
  ok_ = ttf_started_ && config_ && !fileFor({}).empty();
}

FontLibrary::~FontLibrary() {
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  for (auto& [file, m] : mappings_)
    if (m.data) munmap(const_cast<void*>(m.data), m.size);
  if (config_) FcConfigDestroy(config_);
  if (ttf_started_) TTF_Quit();
}

std::string FontLibrary::fileFor(const FontFace& face) {
  if (auto it = files_.find(face); it != files_.end()) return it->second;
  std::string file;
  if (config_) {
    FcPattern* p = patternFor(face);
    // Both substitutions have to come before the match, which expects a completed pattern. The
    // match is the nearest font, not an exact one, so an unknown family can still give a file.
    FcConfigSubstitute(config_, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config_, p, &result)) {
      file = fileOf(match);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
  }
  files_[face] = file;
  return file;
}

std::string FontLibrary::fallbackFileFor(char32_t ch, const FontFace& face) {
  const auto key = std::make_pair(ch, face);
  if (auto it = fallback_files_.find(key); it != fallback_files_.end()) return it->second;
  std::string file;
  if (config_) {
    FcPattern* p = patternFor(face);
    FcCharSet* want = FcCharSetCreate();
    FcCharSetAddChar(want, ch);
    // The character set only steers the sort, it does not filter it, so each candidate's own
    // coverage is tested below.
    FcPatternAddCharSet(p, FC_CHARSET, want);
    FcConfigSubstitute(config_, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    // Sorted by closeness to the face; the first one that really covers the character wins.
    if (FcFontSet* set = FcFontSort(config_, p, FcFalse, nullptr, &result)) {
      for (int i = 0; i < set->nfont && file.empty(); ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, ch))
          file = fileOf(set->fonts[i]);
      }
      FcFontSetDestroy(set);
    }
    FcCharSetDestroy(want);
    FcPatternDestroy(p);
  }
  fallback_files_[key] = file;
  return file;
}

TTF_Font* FontLibrary::open(const std::string& file, int px) {
  if (file.empty() || px <= 0) return nullptr;
  const auto key = std::make_pair(file, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  if (ttf_started_) {
    const Mapping& m = mapped(file);
    // SDL_RWFromConstMem copies nothing, so the font reads straight from the mapping. The 1 in the
    // next call hands rw to SDL_ttf to close; a file that could not be mapped is opened by its
    // path instead.
    SDL_RWops* rw = m.data ? SDL_RWFromConstMem(m.data, static_cast<int>(m.size)) : nullptr;
    f = rw ? TTF_OpenFontRW(rw, 1, px) : TTF_OpenFont(file.c_str(), px);
  }
  // Unhinted, as phones draw text: at these sizes it looks the same, and a glyph costs a third
  // less than with the font's own hinting, and half of what the auto-hinter's light mode costs
  // (which first sorts every glyph of the face, at each size opened).
  if (f) TTF_SetFontHinting(f, TTF_HINTING_NONE);
  fonts_[key] = f;
  return f;
}

const FontLibrary::Mapping& FontLibrary::mapped(const std::string& file) {
  if (auto it = mappings_.find(file); it != mappings_.end()) return it->second;
  Mapping m;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // An empty file cannot be mapped, and the upper bound keeps the size within the int that open()
  // casts it to.
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
    void* data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) m = {data, static_cast<size_t>(st.st_size)};
  }
  // The mapping stays valid after its descriptor is closed.
  if (fd >= 0) close(fd);
  // References into a std::map survive later insertions, so the one returned here stays good as
  // more files are mapped.
  return mappings_[file] = m;
}

TTF_Font* FontLibrary::font(const FontFace& face, int px) {
  return open(fileFor(face), px);
}

TTF_Font* FontLibrary::fontFor(char32_t ch, const FontFace& face, int px) {
  TTF_Font* base = font(face, px);
  // Characters below 0x80 are taken as present, which spares plain text the glyph lookup.
  if (!base || ch < 0x80 || TTF_GlyphIsProvided32(base, ch)) return base;
  TTF_Font* other = open(fallbackFileFor(ch, face), px);
  return other ? other : base;
}

void FontLibrary::trim() {
  if (fonts_.size() <= kMaxOpenFonts) return;
  // Every pointer handed out earlier dangles after this, so call it only while no font is in use.
  // File names and mappings are kept, which makes reopening cheaper.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

}  // namespace sorvane
