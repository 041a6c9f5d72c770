// Outlined text: the eight copies made or completed at set-up, their placement and colour, and
// that they follow the text and its style in the same frame the game changes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "support/test_world.h"
#include "ui/outline_text.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/platform/sdl/draw_list.h"
#endif

namespace sorvane {
namespace {

// Writes the text from the late phase, as the game controller's main loop does.
class LateWriter : public Component {
 public:
  // The frame count makes the text new on every frame, so a copy that lags one frame behind can't
  // match the base by luck.
  void lateUpdate() override {
    if (target) target->text = "frame " + std::to_string(world().time().frameCount);
  }
  // Null until the test sets it; lateUpdate() then writes nothing.
  TextMesh* target = nullptr;
};

struct OutlineWorld {
  // The type has to be registered before a test can add the component by the name "LateWriter".
  OutlineWorld() { tw.registry.add<LateWriter>("LateWriter"); }

  // A text object "title" with the outline; children_with_text pre-made child text meshes.
  OutlineText* make(const Value& outline_settings = Value::object()) {
    title = tw->createObject("title");
    // Away from the origin on purpose: a copy placed at its offset in world space would show a
    // wrong local position.
    title->setLocalPosition({1, 2, 0});
    Value text = Value::object();
    text.set("text", "Sorvane");
    text.set("fontSize", 60);
    text.set("sortingOrder", 3);
    text.set("color", "#5a3e36");
    base = static_cast<TextMesh*>(tw->addComponent(*title, "TextMesh", text));
    return static_cast<OutlineText*>(tw->addComponent(*title, "OutlineText", outline_settings));
  }
  // Call after make(), since title is the parent, and before the first frame, since set-up looks
  // for existing copies then.
  TextMesh* addChildText(const std::string& name) {
    return static_cast<TextMesh*>(
        tw->addComponent(*tw->createObject(name, title), "TextMesh", Value::object()));
  }

  test::TestWorld tw;
  GameObject* title = nullptr;
  TextMesh* base = nullptr;
};

// Compares each copy with the base as it is now, so call it after the frame that should have
// carried a change over.
void expectCopiesMatch(const OutlineText& o, const TextMesh& base) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(o.textMeshes.size(), 8u);
  for (const TextMesh* c : o.textMeshes) {
    EXPECT_EQ(c->text, base.text);
    EXPECT_EQ(c->font, base.font);
    EXPECT_EQ(c->fontSize, base.fontSize);
    EXPECT_EQ(c->characterSize, base.characterSize);
    EXPECT_EQ(c->anchor, base.anchor);
    EXPECT_EQ(c->alignment, base.alignment);
    EXPECT_EQ(c->bold, base.bold);
    EXPECT_EQ(c->richText, base.richText);
    EXPECT_EQ(c->tabSize, base.tabSize);
    EXPECT_EQ(c->lineSpacing, base.lineSpacing);
    // The copies take the base's offsetZ and sortingOrder as they are, so what sets them back from
    // the text is their local z position.
    EXPECT_EQ(c->offsetZ, base.offsetZ);
    EXPECT_EQ(c->sortingOrder, base.sortingOrder);
    // Colour is the one style value that comes from the outline and not from the base text.
    EXPECT_EQ(c->color, o.outlineColor);
  }
}

TEST(OutlineText, MakesEightHiddenCopiesAroundAndBehindTheText) {
  OutlineWorld w;
  Value settings = Value::object();
  settings.set("outlineColor", "#ffffff");
  settings.set("size", 0.2);
  OutlineText* o = w.make(settings);
  EXPECT_TRUE(w.title->children().empty());  // nothing before the first frame
  w.tw.frames(1);

  ASSERT_EQ(w.title->children().size(), 8u);
  // With size 0.2 the straight copies sit 0.2 from the text, the diagonal ones 0.15 along each
  // axis, and all of them 0.02 back in z.
  const float s = 0.2f, d = 0.75f * s, z = 0.1f * s;
  // The order is part of the check: left, right, up, down, then the diagonals from lower left
  // counter-clockwise. Later tests pick copies by these indices.
  const Vec3 expected[8] = {{-s, 0, z},  {s, 0, z},  {0, s, z}, {0, -s, z},
                            {-d, -d, z}, {d, -d, z}, {d, d, z}, {-d, d, z}};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    GameObject& c = *w.title->child(i);
    EXPECT_EQ(c.name(), "title copy font");
    EXPECT_TRUE(c.hidden());
    EXPECT_EQ(c.localScale(), (Vec3{1, 1, 1}));
    EXPECT_NEAR(c.localPosition().x, expected[i].x, 1e-6);
    EXPECT_NEAR(c.localPosition().y, expected[i].y, 1e-6);
    EXPECT_NEAR(c.localPosition().z, expected[i].z, 1e-6);
    // Child i and textMeshes[i] must be the same copy, so either list can be used to reach it.
    EXPECT_EQ(o->textMeshes[i], c.getComponent<TextMesh>());
  }
  EXPECT_EQ(o->outlineColor, (Color{1, 1, 1, 1}));
  expectCopiesMatch(*o, *w.base);
  EXPECT_EQ(w.base->color, (Color{0x5a / 255.0f, 0x3e / 255.0f, 0x36 / 255.0f, 1}));  // untouched
}

TEST(OutlineText, DefaultsAreABlackOutlineOfWidthOneTenth) {
  OutlineWorld w;
  OutlineText* o = w.make();
  w.tw.frames(1);
  EXPECT_EQ(o->outlineColor, (Color{0, 0, 0, 1}));
  // Child 1 is the right-hand copy, so its x is the size itself.
  EXPECT_FLOAT_EQ(w.title->child(1)->localPosition().x, 0.1f);
  // A field that refers to a text mesh reads as that mesh's text; index 7 is the last copy.
  EXPECT_EQ(w.tw->field("OutlineText.textMeshes[7]")->asString(), "Sorvane");
  EXPECT_EQ(w.tw->field("OutlineText.baseTextMesh")->asString(), "Sorvane");
  EXPECT_FLOAT_EQ(static_cast<float>(w.tw->field("OutlineText.size")->asNumber()), 0.1f);
}

// Child text meshes present at set-up are the copies; fewer than eight are completed to eight,
// more than eight children are not looked past the eighth.
TEST(OutlineText, ChildTextMeshesAtSetUpAreReusedAndCompleted) {
  for (int present : {1, 2, 5, 7, 8, 10}) {
    SCOPED_TRACE(present);
    OutlineWorld w;
    // The outline is added before its children exist, which works because set-up waits for the
    // first frame.
    OutlineText* o = w.make();
    std::vector<TextMesh*> kept;
    for (int i = 0; i < present; ++i) kept.push_back(w.addChildText("kept" + std::to_string(i)));
    w.tw.frames(1);

    ASSERT_EQ(o->textMeshes.size(), 8u);
    // With 5 present, 5 are reused and 3 made; with 10, the first 8 are reused and none made.
    const int reused = std::min(present, 8);
    for (int i = 0; i < reused; ++i) EXPECT_EQ(o->textMeshes[i], kept[i]) << i;
    for (int i = reused; i < 8; ++i) {
      EXPECT_EQ(o->textMeshes[i]->gameObject().name(), "title copy font") << i;
      EXPECT_TRUE(o->textMeshes[i]->gameObject().hidden()) << i;
    }
    // Surplus children stay: 10 present leaves 10 children, though only 8 are copies.
    EXPECT_EQ(static_cast<int>(w.title->children().size()), std::max(present, 8));
    expectCopiesMatch(*o, *w.base);
  }
}

TEST(OutlineText, ChildrenWithoutTextAreNotCopies) {
  OutlineWorld w;
  OutlineText* o = w.make();
  GameObject* icon = w.tw->createObject("icon", w.title);
  w.tw->addComponent(*icon, "Sprite", Value::object());
  w.tw.frames(1);
  ASSERT_EQ(o->textMeshes.size(), 8u);
  // The icon plus eight new copies: it neither counts towards the eight nor gets removed.
  EXPECT_EQ(w.title->children().size(), 9u);
  for (TextMesh* t : o->textMeshes) EXPECT_NE(&t->gameObject(), icon);
}

TEST(OutlineText, FollowsTextWrittenInTheLatePhaseTheSameFrame) {
  OutlineWorld w;
  OutlineText* o = w.make();
  // The writer is made after the outline, so only the hook order puts the outline after it.
  auto* writer = static_cast<LateWriter*>(
      w.tw->addComponent(*w.tw->createObject("writer"), "LateWriter", Value::object()));
  writer->target = w.base;
  for (int i = 0; i < 3; ++i) {
    w.tw.frames(1);
    // Shows that the writer really ran this frame; otherwise the copies could match an old text.
    EXPECT_EQ(w.base->text, "frame " + std::to_string(w.tw->time().frameCount));
    expectCopiesMatch(*o, *w.base);
  }
}

TEST(OutlineText, FollowsStyleColourAndWidthChanges) {
  OutlineWorld w;
  OutlineText* o = w.make();
  // Set-up happens here with the old style, so the second frame tests following and not the first
  // fill.
  w.tw.frames(1);
  w.base->font = "DejaVu Serif";
  w.base->fontSize = 20;
  w.base->characterSize = 0.2f;
  w.base->anchor = TextMesh::Anchor::LowerRight;
  w.base->alignment = TextMesh::Alignment::Right;
  w.base->bold = false;
  w.base->richText = true;
  w.base->tabSize = 8;
  w.base->lineSpacing = 1.5f;
  w.base->offsetZ = -0.3f;
  w.base->sortingOrder = 42;
  o->outlineColor = {0.2f, 0.4f, 0.6f, 0.5f};
  o->size = 0.05f;
  w.tw.frames(1);
  expectCopiesMatch(*o, *w.base);
  // Child 3 is the copy below, at y = -size. Child 6 is the upper right diagonal, at 0.75 * 0.05 =
  // 0.0375.
  EXPECT_FLOAT_EQ(w.title->child(3)->localPosition().y, -0.05f);
  EXPECT_FLOAT_EQ(w.title->child(6)->localPosition().x, 0.0375f);
}

TEST(OutlineText, SizeZeroPutsEveryCopyOnTheText) {
  OutlineWorld w;
  Value settings = Value::object();
  settings.set("size", 0);
  w.make(settings);
  w.tw.frames(1);
  // The depth offset is a tenth of the size, so z falls to 0 as well.
  for (const auto& c : w.title->children()) EXPECT_EQ(c->localPosition(), (Vec3{0, 0, 0}));
}

TEST(OutlineText, WithoutATextMeshItWarnsAndDoesNothing) {
  OutlineWorld w;
  GameObject* bare = w.tw->createObject("bare");
  auto* o = static_cast<OutlineText*>(w.tw->addComponent(*bare, "OutlineText", Value::object()));
  w.tw.frames(3);
  EXPECT_TRUE(w.tw->log().contains("OutlineText: no TextMesh on bare"));
  EXPECT_TRUE(o->textMeshes.empty());
  EXPECT_TRUE(bare->children().empty());
}

TEST(OutlineText, OndestroyRemovesTheCopiesAndLeavesTheText) {
  OutlineWorld w;
  OutlineText* o = w.make();
  w.tw.frames(1);
  // Called by hand, so the component stays on the living title; the frames that follow also show
  // that it doesn't make the copies again.
  o->Ondestroy();
  EXPECT_TRUE(o->textMeshes.empty());
  w.tw.frames(2);  // the copies are freed at the end of the first of these
  EXPECT_TRUE(w.title->children().empty());
  EXPECT_EQ(w.base->text, "Sorvane");
}

TEST(OutlineText, CopiesGoWithTheTextObject) {
  OutlineWorld w;
  w.make();
  w.tw.frames(1);
  w.tw->destroy(w.title);
  w.tw.frames(2);
  // Looked up through the world, because w.title must not be used once the object is destroyed.
  EXPECT_EQ(w.tw->findByName("title copy font"), nullptr);
  EXPECT_EQ(w.tw->findComponent<OutlineText>(), nullptr);
}

#ifdef SORVANE_HAVE_SDL
// Drawn: the copies right under the text, above the panel of the text's band.
TEST(OutlineText, CopiesDrawJustBehindTheText) {
  OutlineWorld w;
  GameObject* panel = w.tw->createObject("panel");
  Value sprite = Value::object();
  sprite.set("sortingOrder", 1);
  w.tw->addComponent(*panel, "Sprite", sprite);
  w.make();
  w.tw.frames(1);
  auto items = collectDrawList(*w.tw);
  // One panel, eight copies and the text itself.
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(&items[0].renderer->gameObject(), panel);
  // The copies share the text's sorting order 3, which puts them after the panel's 1 but can't by
  // itself put them before the text.
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(items[i].renderer->gameObject().parent(), w.title);
  EXPECT_EQ(items[9].renderer, w.base);
}
#endif

}  // namespace
}  // namespace sorvane
