/*
 * Turns a UTF-8 string into a picture, or into the size that picture would need. Both go the same
 * way: decode to code points, cap their number, shape them into glyphs with a font and colour
 * each, then break those into lines. Measuring and drawing must keep using the same steps and the
 * same height formula, or a text fitted to a box would be drawn at another size. Fitting repeats
 * the measurement at smaller sizes, then on shorter texts.
 */
#include "engine/platform/sdl/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/math.h"
#include "engine/settings.h"

namespace sorvane {

namespace {

// One character with its font and colour settled, so wrapping and drawing need not look at tags
// again. Newlines stay glyphs until breakLines consumes them.
struct Glyph {
  char32_t ch;
  TTF_Font* font;
  SDL_Color colour;
};

struct Line {
  std::vector<Glyph> glyphs;
  int width = 0;  // trailing spaces left out, for alignment
};

// The only characters a line may break at; a no-break space is not among them. Tabs have already
// become spaces in shape.
bool isSpace(char32_t c) {
  return c == U' ' || c == U'\u3000';
}

// Pen movement for g after prev. Kerning is added only within one font, and a glyph without
// metrics counts as zero wide.
int advanceOf(const Glyph& g, const Glyph* prev) {
  int adv = 0;
  if (TTF_GlyphMetrics32(g.font, g.ch, nullptr, nullptr, nullptr, nullptr, &adv) != 0) adv = 0;
  if (prev && prev->font == g.font) adv += TTF_GetFontKerningSizeGlyphs32(g.font, prev->ch, g.ch);
  return adv;
}

int widthOf(const std::vector<Glyph>& glyphs, bool trim_trailing) {
  size_t n = glyphs.size();
  if (trim_trailing)
    while (n > 0 && isSpace(glyphs[n - 1].ch)) --n;
  int w = 0;
  for (size_t i = 0; i < n; ++i) w += advanceOf(glyphs[i], i ? &glyphs[i - 1] : nullptr);
  return w;
}

// Colour names a rich-text tag may use besides hex.
bool namedColour(const std::string& name, SDL_Color& out) {
  static constexpr struct {
    const char* name;
    SDL_Color c;
  } kNames[] = {{"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},
                {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},
                {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
                {"orange", {255, 165, 0, 255}},  {"grey", {128, 128, 128, 255}},
                {"gray", {128, 128, 128, 255}},  {"cyan", {0, 255, 255, 255}},
                {"magenta", {255, 0, 255, 255}}};
  // Names match exactly, lower case only; anything else is tried as a hex colour, and out stays
  // untouched when that fails too.
  for (const auto& n : kNames)
    if (name == n.name) {
      out = n.c;
      return true;
    }
  Color c;
  if (!parseHexColor(name, c)) return false;
  // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  out = {b(c.r), b(c.g), b(c.b), b(c.a)};
  return true;
}

// Turns text into styled glyphs: tabs expanded, rich-text tags applied and removed.
std::vector<Glyph> shape(FontLibrary& fonts, const std::u32string& text, const TextStyle& style) {
  std::vector<Glyph> out;
  // The white at the bottom is never popped, so colours.back() is valid however many closing tags
  // the text has.
  std::vector<SDL_Color> colours{{255, 255, 255, 255}};
  // Depth counters rather than flags, so in <b><b>x</b>y</b> the y is still bold. A bold style
  // starts at 1, which means a lone </b> turns it off.
  int bold = style.face.bold ? 1 : 0, italic = style.face.italic ? 1 : 0;
  // Picks the font per character, since a fallback face may be needed; a character no font can be
  // found for is dropped.
  auto emit = [&](char32_t ch) {
    FontFace face = style.face;
    face.bold = bold > 0;
    face.italic = italic > 0;
    TTF_Font* f = fonts.fontFor(ch, face, style.px);
    if (f) out.push_back({ch, f, colours.back()});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t ch = text[i];
    if (ch == U'\t') {
      for (int k = 0; k < std::max(style.tab_size, 0); ++k) emit(U' ');
      continue;
    }
    if (ch == U'\r') continue;
    if (ch == U'<' && style.rich_text) {
      // Without a closing bracket the '<' falls through and is emitted as ordinary text.
      const size_t close = text.find(U'>', i);
      if (close != std::u32string::npos) {
        std::string tag;
        for (size_t k = i + 1; k < close; ++k) appendUtf8(tag, text[k]);
        bool known = true;
        SDL_Color c;
        if (tag == "b")
          ++bold;
        else if (tag == "/b")
          bold = std::max(bold - 1, 0);
        else if (tag == "i")
          ++italic;
        else if (tag == "/i")
          italic = std::max(italic - 1, 0);
        else if (tag.rfind("color=", 0) == 0 && namedColour(tag.substr(6), c))
          colours.push_back(c);
        else if (tag == "/color") {
          if (colours.size() > 1) colours.pop_back();
        } else if (tag.rfind("size=", 0) == 0 || tag == "/size") {
          // sizes inside a string are not supported; the tag is dropped
        } else {
          // An unknown tag, or a colour that does not parse, stays visible: only its '<' is
          // emitted here and the scan goes on with the character after it.
          known = false;
        }
        if (known) {
          // Lands on the '>', which the loop's increment then steps over.
          i = close;
          continue;
        }
      }
    }
    emit(ch);
  }
  return out;
}

// Greedy wrapping: glyphs collect in cur until the next one would pass wrap. With glyphs 10 wide,
// no kerning and wrap 45, "ab cd" overflows at d (50), so "ab" is emitted with width 20 and c
// starts the next line, joined by d.
std::vector<Line> breakLines(const std::vector<Glyph>& glyphs, int wrap) {
  std::vector<Line> lines;
  std::vector<Glyph> cur;
  int last_space = -1;
  bool wrapped = false;  // the current line began at a wrap, not at the text's start or a newline
  auto emit = [&] {
    lines.push_back({cur, widthOf(cur, true)});
    cur.clear();
    last_space = -1;
  };
  for (const Glyph& g : glyphs) {
    if (g.ch == U'\n') {
      emit();
      wrapped = false;
      continue;
    }
    // A space never forces a wrap, as trailing spaces do not count towards the width. An empty
    // line takes any glyph, so one wider than wrap still gets placed.
    if (wrap > 0 && !isSpace(g.ch) && !cur.empty()) {
      std::vector<Glyph> with = cur;
      with.push_back(g);
      if (widthOf(with, true) > wrap) {
        if (last_space >= 0) {
          // Break at the last space: the word in progress moves to the next line.
          std::vector<Glyph> rest(cur.begin() + last_space + 1, cur.end());
          // Drops the space itself as well as the word after it, which was copied to rest first.
          cur.resize(static_cast<size_t>(last_space));
          emit();
          cur = std::move(rest);
        } else {
          emit();  // one word longer than the box: break inside it
        }
        wrapped = true;
      }
    }
    if (isSpace(g.ch)) {
      if (wrapped && cur.empty()) continue;  // no space opens a wrapped line
      last_space = static_cast<int>(cur.size());
    }
    cur.push_back(g);
  }
  // Emits even when cur is empty, so there is at least one line and callers can use lines.size() -
  // 1.
  emit();
  return lines;
}

// Straight-alpha "over" of src onto dst, both ARGB8888.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    const int ty = dy + y;
    // Rows and columns outside dst are skipped, because pieces may start above the picture or
    // reach past its edges.
    if (ty < 0 || ty >= dst->h) continue;
    const auto* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      const Uint32 sp = s[x];
      const Uint32 sa = sp >> 24;
      if (sa == 0) continue;
      const Uint32 dp = d[tx];
      const Uint32 da = dp >> 24;
      // An opaque source hides what is below and an empty destination adds nothing, so the pixel
      // is copied as it is.
      if (sa == 255 || da == 0) {
        d[tx] = sp;
        continue;
      }
      const Uint32 oa = sa + da * (255 - sa) / 255;
      auto mix = [&](int shift) {
        const Uint32 sc = (sp >> shift) & 255, dc = (dp >> shift) & 255;
        return ((sc * sa + dc * da * (255 - sa) / 255) / oa) << shift;
      };
      d[tx] = (oa << 24) | mix(16) | mix(8) | mix(0);
    }
  }
}

}  // namespace

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte gets 0 and is malformed.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    // Checked before the loop so that a sequence cut off at the end of the string is not read past
    // it.
    bool good = len > 0 && i + len <= s.size();
    for (int k = 1; good && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      good = (cc >> 6) == 2;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (good && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                 (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      good = false;
    if (!good) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next valid lead: E2 82 41
      // gives two U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// Does not validate c; it expects code points such as decodeUtf8 yields. U+2026 becomes E2 80 A6.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// What the lines of a laid-out text take, from the same layout rasteriseText draws.
TextExtent extentOf(FontLibrary& fonts, const std::u32string& chars, const TextStyle& style) {
  TTF_Font* primary = fonts.font(style.face, style.px);
  if (!primary || chars.empty()) return {};
  const std::vector<Line> lines = breakLines(shape(fonts, chars, style), style.wrap_width);
  TextExtent e;
  for (const Line& l : lines) e.w = std::max(e.w, l.width);
  const int line_skip =
      std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(primary) * style.line_spacing)));
  // The last line takes the font's full height, not a line skip: three lines with skip 20 and
  // height 24 need 2 * 20 + 24 = 64.
  e.h = static_cast<int>(lines.size() - 1) * line_skip + TTF_FontHeight(primary);
  return e;
}

bool within(TextExtent e, int box_w, int box_h) {
  return e.w <= box_w && e.h <= box_h;
}

}  // namespace

TextExtent measureText(FontLibrary& fonts, const std::string& text, const TextStyle& style) {
  std::u32string chars = decodeUtf8(text);
  // The same cap as in rasteriseText, applied before tags are removed, so tag characters count
  // towards it.
  if (chars.size() > kMaxLaidOutChars) chars.resize(kMaxLaidOutChars);
  return extentOf(fonts, chars, style);
}

FittedText fitText(FontLibrary& fonts, const std::string& text, const TextStyle& style, int box_w,
                   int box_h, int min_px) {
  FittedText out{text, style.px, false};
  // With no text or no box there is nothing to fit: the text goes back whole, at its own size and
  // not marked as cut.
  if (text.empty() || box_w <= 0 || box_h <= 0) return out;
  std::u32string chars = decodeUtf8(text);
  if (chars.size() > kMaxLaidOutChars) chars.resize(kMaxLaidOutChars);
  TextStyle s = style;
  // A minimum above the style's own size is lowered to it, so that size is still tried.
  min_px = std::clamp(min_px, 1, style.px);
  // Each size down wraps afresh, so a name that breaks badly at one size may fit whole at the next.
  for (s.px = style.px; s.px >= min_px; --s.px)
    if (within(extentOf(fonts, chars, s), box_w, box_h)) {
      out.px = s.px;
      return out;
    }
  s.px = out.px = min_px;
  out.cut = true;
  // The longest start that fits with an ellipsis after it, cut at a space when one is near.
  auto with_ellipsis = [&](size_t n) {
    std::u32string t = chars.substr(0, n);
    while (!t.empty() && isSpace(t.back())) t.pop_back();
    return t + U"\u2026";
  };
  // Binary search for the longest prefix that fits. lo = 0 is never measured, so a box too small
  // even for the ellipsis still gets the ellipsis alone.
  size_t lo = 0, hi = chars.size();
  while (lo < hi) {
    // Rounded up so that lo = mid always advances; with lo 4 and hi 5, rounding down would pick 4
    // forever.
    const size_t mid = (lo + hi + 1) / 2;
    if (within(extentOf(fonts, with_ellipsis(mid), s), box_w, box_h))
      lo = mid;
    else
      hi = mid - 1;
  }
  size_t n = lo;
  // Looks at the last eight kept characters. With lo = 12 it checks chars[11] down to chars[4]; a
  // space at chars[9] gives n = 9. Without one, the cut stays inside the word.
  for (size_t k = lo; k > 0 && k + 8 > lo; --k)
    if (isSpace(chars[k - 1])) {
      n = k - 1;
      break;
    }
  out.text.clear();
  for (char32_t ch : with_ellipsis(n)) appendUtf8(out.text, ch);
  return out;
}

SDL_Surface* rasteriseText(FontLibrary& fonts, const std::string& text, const TextStyle& style) {
  if (text.empty() || style.px <= 0) return nullptr;
  TTF_Font* primary = fonts.font(style.face, style.px);
  if (!primary) return nullptr;
  // What one text costs is bounded whatever its length: no more characters are laid out than a
  // picture of the largest size can show, nor drawn past its edges.
  std::u32string chars = decodeUtf8(text);
  if (chars.size() > kMaxLaidOutChars) chars.resize(kMaxLaidOutChars);
  const std::vector<Line> lines = breakLines(shape(fonts, chars, style), style.wrap_width);
  const int ascent = TTF_FontAscent(primary);
  const int line_skip =
      std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(primary) * style.line_spacing)));

  // Holds a rendered run until the final width is known; this function owns the surfaces and frees
  // them at the end.
  struct Piece {
    SDL_Surface* surface;
    int x, y;
  };
  std::vector<Piece> pieces;
  int width = 1;
  for (const Line& l : lines) width = std::max(width, l.width);
  const int height =
      std::max(1, static_cast<int>(lines.size() - 1) * line_skip + TTF_FontHeight(primary));
  // Tracks the furthest pixel drawn, since a rendered run can be wider than its advances add up
  // to.
  int right = width;
  constexpr int kMaxSide = 8192;  // a runaway string is cut rather than given a picture of any size
  for (size_t li = 0; li < lines.size() && static_cast<int>(li) * line_skip < kMaxSide; ++li) {
    const Line& line = lines[li];
    // For a line of 60 in a width of 100, x starts at 0, 20 or 40 for left, centre or right.
    int x = style.align == TextAlign::Left    ? 0
            : style.align == TextAlign::Right ? width - line.width
                                              : (width - line.width) / 2;
    const int top = static_cast<int>(li) * line_skip;
    // Runs of one font and colour, each drawn by SDL_ttf at the pen position measured here.
    for (size_t i = 0; i < line.glyphs.size() && x < kMaxSide;) {
      size_t j = i;
      std::string run;
      int run_w = 0;
      while (j < line.glyphs.size() && x + run_w < kMaxSide &&
             line.glyphs[j].font == line.glyphs[i].font &&
             std::memcmp(&line.glyphs[j].colour, &line.glyphs[i].colour, sizeof(SDL_Color)) == 0) {
        appendUtf8(run, line.glyphs[j].ch);
        // The first glyph's kerning is left out here and added at the seam instead, so the runs
        // add up to the width widthOf measured.
        run_w += advanceOf(line.glyphs[j], j > i ? &line.glyphs[j - 1] : nullptr);
        ++j;
      }
      const Glyph& g = line.glyphs[i];
      if (i > 0)
        x += advanceOf(g, &line.glyphs[i - 1]) - advanceOf(g, nullptr);  // kerning at the seam
      SDL_Surface* s = TTF_RenderUTF8_Blended(g.font, run.c_str(), g.colour);
      // blendOver reads pixels as 32-bit ARGB, so any other format has to be converted first.
      if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = conv;
      }
      if (s) {
        // Puts all fonts on the primary font's baseline: with ascent 20, a fallback of ascent 26
        // starts 6 pixels above top.
        const int y = top + ascent - TTF_FontAscent(g.font);
        pieces.push_back({s, x, y});
        right = std::max(right, x + s->w);
      }
      // Advances even when rendering failed, so later runs keep their places.
      x += run_w;
      i = j;
    }
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
      0, std::min(right, kMaxSide), std::min(height, kMaxSide), 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    // Starts fully transparent, which blendOver takes as nothing drawn yet.
    SDL_FillRect(out, nullptr, 0);
    for (const Piece& p : pieces) blendOver(out, p.surface, p.x, p.y);
  }
  // Runs whether or not the output surface could be created, so the pieces are freed either way.
  for (const Piece& p : pieces) SDL_FreeSurface(p.surface);
  return out;
}

}  // namespace sorvane
