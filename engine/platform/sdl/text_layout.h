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

// A text fitted to a box: laid out as the style says (wrapped at its wrap_width), at the largest
// size from style.px down to min_px whose lines fit box_w x box_h; a text too big even then is cut
// to the characters that fit, ending with an ellipsis (cut is then true).
struct FittedText {
  std::string text;
  int px = 0;
  bool cut = false;
};
FittedText fitText(FontLibrary& fonts, const std::string& text, const TextStyle& style, int box_w,
                   int box_h, int min_px);

// The width and height in pixels of the text as rasteriseText lays it out.
struct TextExtent {
  int w = 0, h = 0;
};
TextExtent measureText(FontLibrary& fonts, const std::string& text, const TextStyle& style);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& s);
void appendUtf8(std::string& out, char32_t ch);

}  // namespace sorvane
