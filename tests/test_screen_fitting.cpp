// Screen fitting and text sorting: the fixed-aspect viewport for wider and taller screens, the
// orthographic camera widened on screens narrower than the design, and the forced sorting order
// of a text mesh.
#include <gtest/gtest.h>

#include <optional>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "game_fixture.h"
#include "support/test_world.h"
#include "ui/fix_aspect_for_2d_camera.h"
#include "ui/fix_aspect_for_3d_camera.h"
#include "ui/outline_text.h"
#include "ui/text_mesh_sorting_order.h"

namespace sorvane {
namespace {

// Tests three components that adjust what is drawn: one sets a camera's viewport rectangle, one
// its orthographic size, and one the sorting order of a text mesh. They act at different times,
// which decides where the tests run frames: the viewport is set when the component is added, the
// orthographic size by the first frame, and the sorting order again on later frames. The screen
// size therefore has to be set before the component is added. This helper builds the camera with
// the half-height that the scene would give it.
Camera* addCamera(test::TestWorld& tw, float ortho) {
  Value s = Value::object();
  s.set("orthographicSize", ortho);
  return static_cast<Camera*>(tw->addComponent(*tw->createObject("Main Camera"), "Camera", s));
}

// One screen and target aspect with the viewport expected for them, in fractions of the screen
// from 0 to 1.
struct ViewportCase {
  Vec2 screen;
  float x_aspect, y_aspect;
  Viewport expected;
};

TEST(FixAspectFor3DCamera, LetterboxesOrPillarboxesToTheTarget) {
  // The bars split the unused part evenly. On 1080 x 2160 a 9:16 picture is 1920 high, so the
  // height is 1920/2160 = 8/9 and each bar 1/18. On 1536 x 2048 it is 1152 wide, so the width is
  // 0.75 and each bar 1/8. For 640:1136 on 540 x 960 the height is 958.5/960 = 0.99844.
  const ViewportCase cases[] = {
      {{1080, 1920}, 9, 16, {0, 0, 1, 1}},                  // exact match: full screen
      {{1080, 2160}, 9, 16, {0, 1.0f / 18, 1, 8.0f / 9}},   // taller: bars above and below
      {{1536, 2048}, 9, 16, {1.0f / 8, 0, 0.75f, 1}},       // wider: bars left and right
      {{1920, 1080}, 16, 9, {0, 0, 1, 1}},                  // a landscape target
      {{540, 960}, 640, 1136, {0, 0.00078f, 1, 0.99844f}},  // the design aspect on 9:16
      {{1080, 1920}, 9, 0, {0, 0, 1, 1}},                   // no aspect: left full
      {{0, 0}, 9, 16, {0, 0, 1, 1}},                        // no screen: left full
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " " +
                 std::to_string(c.x_aspect) + ":" + std::to_string(c.y_aspect));
    // A new world for each case, because the viewport is computed only when the component is
    // added.
    test::TestWorld tw;
    tw.platform.setScreenSize(c.screen);
    GameObject* o = tw->createObject("Camera3D");
    // The camera goes on first, so that the fitting component finds it on the same object at
    // creation.
    auto* cam = static_cast<Camera*>(tw->addComponent(*o, "Camera", Value::object()));
    Value s = Value::object();
    s.set("x_aspect", c.x_aspect);
    s.set("y_aspect", c.y_aspect);
    tw->addComponent(*o, "FixAspectFor3DCamera", s);  // at creation, no frame needed
    EXPECT_NEAR(cam->rect.x, c.expected.x, 1e-5);
    EXPECT_NEAR(cam->rect.y, c.expected.y, 1e-5);
    EXPECT_NEAR(cam->rect.w, c.expected.w, 1e-5);
    EXPECT_NEAR(cam->rect.h, c.expected.h, 1e-5);
  }
}

TEST(FixAspectFor3DCamera, DefaultTargetIsPortraitNineBySixteenAndKeptAfterResizes) {
  test::TestWorld tw;
  tw.platform.setScreenSize({1080, 2160});
  GameObject* o = tw->createObject("Camera3D");
  auto* cam = static_cast<Camera*>(tw->addComponent(*o, "Camera", Value::object()));
  auto* fit = static_cast<FixAspectFor3DCamera*>(
      tw->addComponent(*o, "FixAspectFor3DCamera", Value::object()));
  EXPECT_EQ(fit->x_aspect, 9);
  EXPECT_EQ(fit->y_aspect, 16);
  EXPECT_NEAR(cam->rect.h, 8.0f / 9, 1e-6);
  tw.platform.setScreenSize({1536, 2048});
  tw.frames(2);
  // A new computation for 1536 x 2048 would give a height of 1 and a width of 0.75, so the old 8/9
  // shows that the resize was ignored.
  EXPECT_NEAR(cam->rect.h, 8.0f / 9, 1e-6);  // computed once, at creation
}

// The camera's half-height in the scene, then the half-height and half-width expected after
// fitting.
struct OrthoCase {
  Vec2 screen;
  float scene_size, size, width;
};

TEST(FixAspectFor2DCamera, WidensOnlyScreensNarrowerThanTheDesign) {
  // The design half-width is 5 * 640/1136 = 2.8169. A narrower screen keeps that width and grows
  // in height: 2.8169 / 0.5 = 5.6338 for 1:2, and 2.8169 / 0.5625 = 5.0078 for 9:16. A wider
  // screen keeps its height, so 3:4 with a scene size of 4 gets a half-width of 4 * 0.75 = 3.
  const OrthoCase cases[] = {
      {{1080, 2160}, 5, 5.633803f, 2.8169015f},   // 1:2
      {{1080, 1920}, 5, 5.0078249f, 2.8169015f},  // 9:16, just narrower than 640:1136
      {{640, 1136}, 5, 5, 2.8169015f},            // the design itself
      {{1536, 2048}, 4, 4, 3},                    // 3:4 keeps the scene's half-height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    test::TestWorld tw;
    tw.platform.setScreenSize(c.screen);
    Camera* cam = addCamera(tw, c.scene_size);
    auto* fit = static_cast<FixAspectFor2DCamera*>(
        tw->addComponent(cam->gameObject(), "FixAspectFor2DCamera", Value::object()));
    EXPECT_FLOAT_EQ(fit->getCameraorthographicSize(), 5.0f);  // defaults before the first frame
    // The default differs from the 2.8169 of the design row, so that row also shows that the width
    // was computed.
    EXPECT_FLOAT_EQ(fit->getCameraorthographicSizeWidth(), 2.8f);
    tw.frames(1);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4);
    EXPECT_NEAR(fit->getCameraorthographicSize(), c.size, 1e-4);
    EXPECT_NEAR(fit->getCameraorthographicSizeWidth(), c.width, 1e-4);
  }
}

TEST(FixAspectFor2DCamera, LogsBothValues) {
  test::TestWorld tw;
  tw.platform.setScreenSize({1080, 2160});
  Camera* cam = addCamera(tw, 5);
  tw->addComponent(cam->gameObject(), "FixAspectFor2DCamera", Value::object());
  tw.frames(1);
  // Each value in full, as the shortest text that reads back as the same float.
  EXPECT_EQ(tw->log().count("### camera_orthographic_size...5.633803"), 1);
  // The logged digits are compared as text, while the table in the test above allows a difference
  // of 1e-4.
  EXPECT_EQ(tw->log().count("### camera_orthographic_size_width...2.8169014"), 1);
  EXPECT_NEAR(tw->field("FixAspectFor2DCamera.camera_orthographic_size")->asNumber(), 5.6338, 1e-4);
}

TEST(FixAspectFor2DCamera, AScreenWithNoAreaKeepsTheScene) {
  test::TestWorld tw;
  // Zero by zero has no aspect ratio to fit to, so the scene's size must come through unchanged.
  tw.platform.setScreenSize({0, 0});
  Camera* cam = addCamera(tw, 5);
  tw->addComponent(cam->gameObject(), "FixAspectFor2DCamera", Value::object());
  tw.frames(1);
  EXPECT_EQ(cam->orthographicSize, 5.0f);
}

TEST(FixAspectFor2DCamera, TheMainCameraCarriesIt) {
  test::Game g;  // the headless screen is 540 x 960, 9:16
  g.tw.frames(1);
  Camera* cam = g.tw->find("System/Main Camera")->getComponent<Camera>();
  ASSERT_TRUE(cam);
  // 540 x 960 has the same aspect as the 1080 x 1920 row above, so the same size is expected from
  // the shipped scene.
  EXPECT_NEAR(cam->orthographicSize, 5.0078249f, 1e-4);
  EXPECT_TRUE(g.tw->log().contains("### camera_orthographic_size_width..."));
}

// A label whose text mesh starts at sorting order 3, a value that differs from the component's
// default of 0, so a forced order can be told from an untouched one.
struct SortingWorld {
  explicit SortingWorld(std::optional<int> sorting) {
    text = tw->createObject("label");
    Value t = Value::object();
    t.set("text", "Hello");
    t.set("sortingOrder", 3);
    mesh = static_cast<TextMesh*>(tw->addComponent(*text, "TextMesh", t));
    Value s = Value::object();
    // Without a value the key is left out altogether, which tests the component's own default and
    // not a 0 passed in.
    if (sorting) s.set("SortingOrder", *sorting);
    sort = static_cast<TextMeshSortingOrder*>(tw->addComponent(*text, "TextMeshSortingOrder", s));
  }
  test::TestWorld tw;
  GameObject* text = nullptr;
  TextMesh* mesh = nullptr;
  TextMeshSortingOrder* sort = nullptr;
};

TEST(TextMeshSortingOrder, ForcesItsValueFromTheFirstFrameOnward) {
  SortingWorld w(57);
  // Adding the component changes nothing yet; the first write comes with a frame.
  EXPECT_EQ(w.mesh->sortingOrder, 3);
  w.tw.frames(1);
  EXPECT_EQ(w.mesh->sortingOrder, 57);
  w.mesh->sortingOrder = 2;   // someone else's write is undone next frame
  w.sort->SortingOrder = -4;  // and a run-time change takes effect then
  w.tw.frames(1);
  EXPECT_EQ(w.mesh->sortingOrder, -4);
  EXPECT_EQ(w.tw->field("TextMeshSortingOrder.SortingOrder")->asInt(), -4);
}

TEST(TextMeshSortingOrder, DefaultsToZeroAndOutlineCopiesFollowIt) {
  SortingWorld w(std::nullopt);
  EXPECT_EQ(w.sort->SortingOrder, 0);
  auto* outline =
      static_cast<OutlineText*>(w.tw->addComponent(*w.text, "OutlineText", Value::object()));
  w.tw.frames(1);
  // Changed after the outline has already been through a frame, so its copies must pick up the new
  // order during the next one.
  w.sort->SortingOrder = 9;
  w.tw.frames(1);
  for (const TextMesh* c : outline->textMeshes) EXPECT_EQ(c->sortingOrder, 9);
}

TEST(TextMeshSortingOrder, WithoutATextMeshItWarnsOnce) {
  test::TestWorld tw;
  GameObject* o = tw->createObject("plain");
  tw->addComponent(*o, "TextMeshSortingOrder", Value::object());
  tw.frames(3);
  // Three frames but a single warning: it is not repeated on every update.
  EXPECT_EQ(tw->log().count("TextMeshSortingOrder: no TextMesh on plain"), 1);
}

}  // namespace
}  // namespace sorvane
