// Drawable components held as data: sprites (image or shape), text meshes, UI texts and images,
// and canvas-group alpha. The backend's renderer draws them from the world's draw list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace sorvane {

struct Texture;

// Shared by everything drawn: colour, draw order and visibility.
class Renderer : public Component {
 public:
  enum class Kind : unsigned char { Sprite, TextMesh, UIText, UIImage };
  void configure(const Value& s) override;
  const Renderer* asRenderer() const override { return this; }
  const Kind kind;       // which of the classes below it is, for as<T>()
  Color color;           // tint; default opaque white
  int sortingOrder = 0;  // higher draws later (on top); ties keep hierarchy order
  bool visible = true;   // the renderer's own switch ("sprite drawing")

 protected:
  explicit Renderer(Kind k) : kind(k) {}
};

// The renderer as one of its classes, or null: a tag test, as the renderer asks every item this
// each frame.
template <class T>
const T* as(const Renderer* r) {
  return r && r->kind == T::kKind ? static_cast<const T*>(r) : nullptr;
}

class Sprite : public Renderer {
 public:
  static constexpr Kind kKind = Kind::Sprite;
  Sprite() : Renderer(kKind) {}
  enum class Shape { Image, Rect, RoundedRect, Ellipse, Polygon };
  void configure(const Value& s) override;
  Shape shape = Shape::Rect;
  std::string image;          // resource name, "Art/heart" -> assets/Art/heart.png
  Vec2 size{1, 1};            // world units before the object's scale
  float cornerRadius = 0.2f;  // RoundedRect, world units
  std::vector<Vec2> points;   // Polygon, local coordinates
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;            // world units; 0 draws none
  std::shared_ptr<Texture> texture;  // set at run time (downloaded images); wins over image
};

// A 3D-style text mesh: a string drawn at the object's position with an anchor.
class TextMesh : public Renderer {
 public:
  static constexpr Kind kKind = Kind::TextMesh;
  TextMesh() : Renderer(kKind) {}
  enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  enum class Alignment { Left, Center, Right };
  void configure(const Value& s) override;
  std::string text;
  std::string font;            // family name; empty: the default font
  int fontSize = 48;           // raster size in points
  float characterSize = 0.1f;  // world units per point / 10
  Anchor anchor = Anchor::MiddleCenter;
  Alignment alignment = Alignment::Center;
  float lineSpacing = 1.0f;
  bool richText = false;
  int tabSize = 4;
  float offsetZ = 0;
  bool bold = false;
  // A box (world units before the object's scale, centred on the anchor's point) the text is
  // fitted to: wrapped at its width, then shrunk down to minFontSize, then cut. 0 x 0: no box.
  Vec2 box{0, 0};
  int minFontSize = 0;  // 0: a share of fontSize (kDefaultMinTextScale)
};

// A canvas UI text: a string wrapped in a box.
class UIText : public Renderer {
 public:
  static constexpr Kind kKind = Kind::UIText;
  UIText() : Renderer(kKind) {}
  void configure(const Value& s) override;
  std::string text;
  std::string font;
  int fontSize = 28;  // pixels at the design height of 1136
  Vec2 size{4, 1};    // the box in world units
  TextMesh::Alignment alignment = TextMesh::Alignment::Center;
  bool wrap = true;
  float lineSpacing = 1.0f;
  int minFontSize = 0;  // the text shrinks to fit its box down to this; 0: a share of fontSize
};

// A canvas UI image, for pictures set at run time (the cross-promotion banner).
class UIImage : public Renderer {
 public:
  static constexpr Kind kKind = Kind::UIImage;
  UIImage() : Renderer(kKind) {}
  void configure(const Value& s) override;
  std::string image;
  Vec2 size{1, 1};
  std::shared_ptr<Texture> texture;
};

// Multiplies the alpha of everything drawn in its subtree.
class CanvasGroup : public Component {
 public:
  void configure(const Value& s) override;
  const CanvasGroup* asCanvasGroup() const override { return this; }
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

}  // namespace sorvane
