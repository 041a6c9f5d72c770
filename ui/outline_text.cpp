#include "ui/outline_text.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

void OutlineText::describe(ClassBuilder<OutlineText>& c) {
  // After the game controller's main loop, so text written there shows in the outline this frame.
  c.order(100);
  c.method("Ondestroy", &OutlineText::Ondestroy);
  c.field("outlineColor", std::function<Value(const OutlineText&)>([](const OutlineText& o) {
            Value v = Value::array();
            for (float f : {o.outlineColor.r, o.outlineColor.g, o.outlineColor.b, o.outlineColor.a})
              v.push(Value(f));
            return v;
          }));
  c.field("size", &OutlineText::size);
  c.field("baseTextMesh", std::function<Value(const OutlineText&)>([](const OutlineText& o) {
            return Value(o.baseTextMesh ? o.baseTextMesh->text : std::string());
          }));
  c.field("textMeshes", std::function<Value(const OutlineText&)>([](const OutlineText& o) {
            Value v = Value::array();
            for (const TextMesh* t : o.textMeshes) v.push(Value(t->text));
            return v;
          }));
}

void OutlineText::configure(const Value& s) {
  if (auto* c = s.find("outlineColor")) outlineColor = readColor(&world(), *c, outlineColor);
  readInto(s, "size", size);
}

void OutlineText::start() {
  baseTextMesh = gameObject().getComponent<TextMesh>();
  if (!baseTextMesh) {
    world().log().warning("OutlineText: no TextMesh on " + gameObject().path() + "; no outline");
    return;
  }
  textMeshes.clear();
  const auto& children = gameObject().children();
  for (size_t i = 0; i < children.size() && i < COPY_COUNT; ++i) {
    if (children[i]->destroyed()) continue;
    if (auto* t = children[i]->getComponent<TextMesh>()) textMeshes.push_back(t);
  }
  if (textMeshes.empty()) {
    auto made = GenerateTextMeshes(*baseTextMesh);
    textMeshes.assign(made.begin(), made.end());
  }
  // Fewer than eight found: the synchronisation places eight, so the rest are made here.
  while (textMeshes.size() < COPY_COUNT) textMeshes.push_back(createCopy(*baseTextMesh));
  synchronise();
}

void OutlineText::lateUpdate() {
  synchronise();
}

std::array<TextMesh*, OutlineText::COPY_COUNT> OutlineText::GenerateTextMeshes(
    TextMesh& baseTextMesh) {
  std::array<TextMesh*, COPY_COUNT> made{};
  for (auto& t : made) t = createCopy(baseTextMesh);
  return made;
}

TextMesh* OutlineText::createCopy(TextMesh& base) {
  World& w = base.world();
  GameObject& owner = base.gameObject();
  GameObject* o = w.createObject(owner.name() + " copy font", &owner);
  o->setHidden(true);
  o->setLocalScale({1, 1, 1});
  // The text mesh is its own renderer here: no separate mesh renderer, no shadows to turn off.
  auto* copy = static_cast<TextMesh*>(w.addComponent(*o, "TextMesh", Value::object()));
  copy->font = base.font;
  copy->sortingOrder = base.sortingOrder;
  return copy;
}

void OutlineText::UpdateFont(const TextMesh& base, TextMesh& copy) {
  copy.font = base.font;
  copy.text = base.text;
  copy.alignment = base.alignment;
  copy.anchor = base.anchor;
  copy.characterSize = base.characterSize;
  copy.fontSize = base.fontSize;
  copy.bold = base.bold;
  copy.richText = base.richText;
  copy.tabSize = base.tabSize;
  copy.lineSpacing = base.lineSpacing;
  copy.offsetZ = base.offsetZ;
}

void OutlineText::synchronise() {
  if (!baseTextMesh) return;
  for (size_t i = 0; i < textMeshes.size(); ++i) {
    TextMesh& copy = *textMeshes[i];
    UpdateFont(*baseTextMesh, copy);
    copy.color = outlineColor;
    // Drawing goes by sorting order before depth: sharing the text's order keeps the copies
    // directly behind it instead of behind whatever else is in its band.
    copy.sortingOrder = baseTextMesh->sortingOrder;
    const Vec3 d = fontPositions[i];
    copy.gameObject().setLocalPosition({d.x * size, d.y * size, d.z * size});
  }
}

void OutlineText::Ondestroy() {
  for (TextMesh* t : textMeshes) world().destroy(&t->gameObject());
  // The copies are gone at the end of the frame; holding them would leave dangling pointers.
  textMeshes.clear();
}

}  // namespace sorvane
