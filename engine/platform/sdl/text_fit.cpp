/*
 * Memoises fitText under a key built from text, style and box, so an unchanged text costs a map
 * lookup rather than a layout. The references handed out point into that memo and last only until
 * it is cleared, which a later fit can do. fitAtScale shares the memo and applies the scale
 * afterwards.
 */
#include "engine/platform/sdl/text_fit.h"

#include <cmath>

#include "engine/log.h"
#include "engine/object.h"

namespace sorvane {

const FittedText& TextFitter::fit(const std::string& text, const TextStyle& style, int box_w,
                                  int box_h, int min_px, Log* log, const GameObject* owner) {
  // Animated texts change size frame by frame; an unbounded memo would grow with every size.
  constexpr size_t kMaxKept = 4096;
  if (fits_.size() > kMaxKept) fits_.clear();
  // Alignment is left out of the key: it shifts lines but changes neither size nor cut.
  std::string key = text;
  key += '\x1f';
  key += style.face.family + (style.face.bold ? "b" : "") + (style.face.italic ? "i" : "") +
         (style.rich_text ? "r" : "");
  for (int n : {style.px, style.wrap_width, box_w, box_h, min_px, style.tab_size})
    key += ',' + std::to_string(n);
  key += ',' + std::to_string(style.line_spacing);
  auto it = fits_.find(key);
  if (it == fits_.end())
    it = fits_.emplace(std::move(key), fitText(fonts_, text, style, box_w, box_h, min_px)).first;
  const FittedText& f = it->second;
  if (!f.cut || !log) return f;
  const std::string what = owner ? owner->path() : std::string("a text");
  // Once kMaxKept warnings are remembered, new ones go unlogged, which bounds this set too.
  if (warned_.size() < kMaxKept && warned_.insert(what + '\x1f' + text).second)
    log->warning("content warning: " + what + ": \"" + text +
                 "\" does not fit its box even at the smallest size; shown as \"" + f.text + "\"");
  return f;
}

ScaledFit fitAtScale(TextFitter& fitter, const std::string& text, TextStyle style, float box_w,
                     float box_h, int min_px, float scale, Log* log, const GameObject* owner) {
  // At least 1, because a wrap width of 0 would switch wrapping off.
  if (style.wrap_width > 0) style.wrap_width = std::max(1, static_cast<int>(box_w));
  const FittedText& f =
      fitter.fit(text, style, static_cast<int>(box_w), static_cast<int>(box_h), min_px, log, owner);
  // Size 40 fitted to 30 gives a share of 0.75; at scale 0.5 it is drawn at 40 * 0.5 * 0.75 = 15.
  const float share = style.px > 0 ? static_cast<float>(f.px) / style.px : 1.0f;
  return {&f.text, std::max(1, static_cast<int>(std::lround(style.px * scale * share))), f.cut};
}

}  // namespace sorvane
