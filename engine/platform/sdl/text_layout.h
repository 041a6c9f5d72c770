// Lays out and rasterises one string: UTF-8, explicit and wrapped lines in a width, alignment,
// line spacing, tabs, simple rich-text tags (<b>, <i>, <color=#rrggbb>), and fallback faces for
// characters the font lacks. Glyphs are white (or their tag colour) on transparent pixels, so the
// renderer tints them with the vertex colour.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/platform/sdl/font_library.h"

namespace sorvane {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  FontFace face;
  int px = 16;         // em height in pixels
  int wrap_width = 0;  // pixels; 0 keeps every line whole
  TextAlign align = TextAlign::Center;
  float line_spacing = 1.0f;
  bool rich_text = false;
  int tab_size = 4;  // spaces per tab
};

// Characters of one text laid out at most; the rest is not drawn (downloaded texts are cut far
// shorter before they get here).
constexpr size_t kMaxLaidOutChars = 16384;

// An ARGB8888 surface with the text, null for empty text or when no font opens. The caller frees
// it.
SDL_Surface* rasteriseText(FontLibrary& fonts, const std::string& text, const TextStyle& style);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& s);
void appendUtf8(std::string& out, char32_t ch);

}  // namespace sorvane
