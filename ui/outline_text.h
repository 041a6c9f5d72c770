// Outlines a text mesh: eight copies of the text in the outline colour, offset around it and a
// little behind it, brought in line with the text after every per-frame hook so the outline
// follows whatever the game writes into the text.
#pragma once

#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace sorvane {

class TextMesh;

class OutlineText : public Component {
 public:
  static constexpr int COPY_COUNT = 8;
  // Offset direction of each copy, times size: the axes, then the diagonals; all a little further
  // along z than the text, which puts them behind it.
  static constexpr std::array<Vec3, COPY_COUNT> fontPositions = {{{-1, 0, 0.1f},
                                                                  {1, 0, 0.1f},
                                                                  {0, 1, 0.1f},
                                                                  {0, -1, 0.1f},
                                                                  {-0.75f, -0.75f, 0.1f},
                                                                  {0.75f, -0.75f, 0.1f},
                                                                  {0.75f, 0.75f, 0.1f},
                                                                  {-0.75f, 0.75f, 0.1f}}};

  static void describe(ClassBuilder<OutlineText>& c);

  void configure(const Value& s) override;  // "outlineColor", "size"
  void start() override;                    // finds or makes the copies
  void lateUpdate() override;               // copies the text into them

  // Makes the eight copies of base as hidden children of its object.
  static std::array<TextMesh*, COPY_COUNT> GenerateTextMeshes(TextMesh& baseTextMesh);
  // Copies the text and its style (not colour or placement) from base to copy.
  static void UpdateFont(const TextMesh& baseTextMesh, TextMesh& newTextMesh);
  // Destroys every copy's object at once; the outline is gone until the object is rebuilt.
  void Ondestroy();

  Color outlineColor{0, 0, 0, 1};  // default opaque black
  float size = 0.1f;               // outline width in the text object's local units
  TextMesh* baseTextMesh = nullptr;
  std::vector<TextMesh*> textMeshes;  // the eight copies once set up; empty before

 private:
  static TextMesh* createCopy(TextMesh& base);
  void synchronise();
};

}  // namespace sorvane
