/*
 * Lays a scene's values over the fields the components already hold, so those fields serve as the
 * fallbacks for colours, vectors and alignments. Each drawable class runs Renderer::configure
 * first for the shared keys, then reads its own.
 */
#include "engine/renderables.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// Matching is exact and in lower case: "Center" gives the fallback.
TextMesh::Alignment readAlignment(const Value& v, TextMesh::Alignment fallback) {
  const std::string& s = v.asString();
  if (s == "left") return TextMesh::Alignment::Left;
  if (s == "center") return TextMesh::Alignment::Center;
  if (s == "right") return TextMesh::Alignment::Right;
  return fallback;
}

}  // namespace

void Renderer::configure(const Value& s) {
  if (auto* c = s.find("color")) color = readColor(&world(), *c, color);
  // Read after the colour, so a separate alpha replaces the one the colour brought: an opaque
  // colour with alpha 0.5 ends at 0.5.
  if (auto* a = s.find("alpha"); a && a->isNumber()) color.a = static_cast<float>(a->asNumber());
  readInto(s, "sortingOrder", sortingOrder);
  readInto(s, "visible", visible);
}

void Sprite::configure(const Value& s) {
  Renderer::configure(s);
  if (auto* v = s.find("shape")) {
    const std::string& n = v->asString();
    // An unknown name is logged and the shape stays as it was.
    if (n == "rect")
      shape = Shape::Rect;
    else if (n == "rounded")
      shape = Shape::RoundedRect;
    else if (n == "ellipse" || n == "circle")
      shape = Shape::Ellipse;
    else if (n == "polygon")
      shape = Shape::Polygon;
    else if (n == "image")
      shape = Shape::Image;
    else
      world().log().warning("Sprite: unknown shape \"" + n + "\" on " + gameObject().path());
  }
  if (auto* v = s.find("image"); v && v->isString()) {
    image = v->asString();
    // An image alone implies the Image shape, but a shape key wins: "rect" with "Art/heart" stores
    // the image name and stays Rect.
    if (!s.has("shape")) shape = Shape::Image;
  }
  size = readVec2(s["size"], size);
  readInto(s, "cornerRadius", cornerRadius);
  if (auto* p = s.find("points")) {
    // A given list replaces the old points instead of adding to them; an empty one leaves none.
    points.clear();
    for (auto& pt : p->items()) points.push_back(readVec2(pt, {}));
  }
  if (auto* c = s.find("outlineColor")) outlineColor = readColor(&world(), *c, outlineColor);
  readInto(s, "outlineWidth", outlineWidth);
}

void TextMesh::configure(const Value& s) {
  Renderer::configure(s);
  readInto(s, "text", text);
  readInto(s, "font", font);
  readInto(s, "fontSize", fontSize);
  readInto(s, "characterSize", characterSize);
  readInto(s, "lineSpacing", lineSpacing);
  readInto(s, "richText", richText);
  readInto(s, "tabSize", tabSize);
  readInto(s, "offsetZ", offsetZ);
  readInto(s, "bold", bold);
  box = readVec2(s["box"], box);
  readInto(s, "minFontSize", minFontSize);
  alignment = readAlignment(s["alignment"], alignment);
  if (auto* a = s.find("anchor"); a && a->isString()) {
    // These names must keep the order of the Anchor enum, because the index is cast straight to
    // it: "middle_right" is index 5, MiddleRight. A name not listed leaves the anchor unchanged.
    static constexpr const char* kNames[] = {"upper_left",  "upper_center",  "upper_right",
                                             "middle_left", "middle_center", "middle_right",
                                             "lower_left",  "lower_center",  "lower_right"};
    for (int i = 0; i < 9; ++i)
      if (a->asString() == kNames[i]) anchor = static_cast<Anchor>(i);
  }
}

void UIText::configure(const Value& s) {
  Renderer::configure(s);
  readInto(s, "text", text);
  readInto(s, "font", font);
  readInto(s, "fontSize", fontSize);
  readInto(s, "wrap", wrap);
  readInto(s, "lineSpacing", lineSpacing);
  readInto(s, "minFontSize", minFontSize);
  size = readVec2(s["size"], size);
  alignment = readAlignment(s["alignment"], alignment);
}

void UIImage::configure(const Value& s) {
  Renderer::configure(s);
  readInto(s, "image", image);
  size = readVec2(s["size"], size);
}

// Not a Renderer, so there is no shared part to run first, and alpha here is the group's own
// factor, not a colour's.
void CanvasGroup::configure(const Value& s) {
  readInto(s, "alpha", alpha);
  readInto(s, "blocksRaycasts", blocksRaycasts);
}

}  // namespace sorvane
