// Texts fitted to their boxes, remembered between frames: a text is measured when it, its style or
// its box changes, not every frame. A text that has to be cut is logged once as a content warning.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/sdl/text_layout.h"

namespace sorvane {

class GameObject;
class Log;

// The smallest size a fitted text shrinks to, as a share of its own size, when its template names
// none.
inline constexpr float kDefaultMinTextScale = 0.7f;

class TextFitter {
 public:
  explicit TextFitter(FontLibrary& fonts) : fonts_(fonts) {}
  // The text as it fits box_w x box_h pixels (see fitText); log, when given, hears of a cut text
  // the first time it is cut, named by its object's path.
  const FittedText& fit(const std::string& text, const TextStyle& style, int box_w, int box_h,
                        int min_px, Log* log, const GameObject* owner);
  void clear() { fits_.clear(); }
  size_t size() const { return fits_.size(); }  // texts remembered

 private:
  FontLibrary& fonts_;
  std::unordered_map<std::string, FittedText> fits_;
  std::unordered_set<std::string> warned_;
};

// A text of a box at scale 1 (px, box_w x box_h, min_px: unscaled pixels) fitted, then drawn at
// `scale`: the text and its size as a share of px. Fitting at scale 1 measures a text once however
// its scale animates (a popup growing in), rather than at every size it passes through.
struct ScaledFit {
  const std::string* text = nullptr;
  int px = 0;
  bool cut = false;
};
ScaledFit fitAtScale(TextFitter& fitter, const std::string& text, TextStyle style, float box_w,
                     float box_h, int min_px, float scale, Log* log, const GameObject* owner);

// The smallest pixel size of a text of px pixels whose template asks for min_size (0: none) at
// units_to_px pixels per template size unit.
inline int minTextPx(int px, int min_size, float units_to_px) {
  const float m = min_size > 0 ? min_size * units_to_px : px * kDefaultMinTextScale;
  return std::max(1, std::min(px, static_cast<int>(m + 0.5f)));
}

}  // namespace sorvane
