// Hit queries and the camera: overlap and ray cast against active colliders, topmost wins,
// screen-to-world and back.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

// Each test gets a fresh fixture, so objects that one test deactivates, destroys or adds never
// reach the next. The world member is built before the constructor body runs, which is why the
// scene can be loaded there.
struct HitTest : ::testing::Test {
  HitTest() { tw->loadScene("Scenes/Test"); }
  test::TestWorld tw;
};

TEST_F(HitTest, CameraMapsScreenPixelsToWorldUnits) {
  Camera* cam = tw->mainCamera();
  ASSERT_NE(cam, nullptr);
  const Vec2 screen = tw->screenSize();  // 540 x 960
  Vec2 centre = cam->screenToWorld({270, 480}, screen);
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(centre.y, 0, 1e-5);
  Vec2 top = cam->screenToWorld({270, 0}, screen);
  // Screen y grows downwards and world y upwards, so pixel row 0 is +5. The 960 rows span 10
  // units, or 96 pixels per unit.
  EXPECT_NEAR(top.y, 5, 1e-5);  // half-height 5 world units
  Vec2 right = cam->screenToWorld({540, 480}, screen);
  // 270 pixels right of the centre at 96 per unit is 2.8125.
  EXPECT_NEAR(right.x, 5.0 * 540 / 960, 1e-5);
  Vec2 back = cam->worldToScreen({1.5f, -2}, screen);
  Vec2 again = cam->screenToWorld(back, screen);
  EXPECT_NEAR(again.x, 1.5, 1e-4);
  EXPECT_NEAR(again.y, -2, 1e-4);
}

TEST_F(HitTest, OverlapAndRayFindTheButton) {
  GameObject* button = tw->find("Stage/Button");
  Collider2D* hit = overlapPoint(*tw, {0.5f, 2.2f});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->gameObject(), button);
  EXPECT_EQ(overlapPoint(*tw, {3, 3}), nullptr);
  RaycastHit2D down = raycast(*tw, {0, 4}, {0, -1});  // starts above, hits the top edge
  ASSERT_TRUE(down);
  // The button's top edge is at y 2.5, so a ray from 4 travels 1.5.
  EXPECT_NEAR(down.distance, 1.5, 1e-5);
  RaycastHit2D inside = raycast(*tw, {0, 2}, {0, -1});
  EXPECT_EQ(inside.distance, 0);
  // No frame runs before the next query: an inactive object must drop out at once.
  button->setActive(false);
  EXPECT_EQ(overlapPoint(*tw, {0.5f, 2.2f}), nullptr);
}

TEST_F(HitTest, APopupAboveTheSceneTakesTheTap) {
  GameObject* panel = tw->instantiate("Prefabs/prefabPanel");
  tw->find("prefabPanel/base")->setLocalPosition({0, 3, 0});  // its OK button over the scene's
  auto* ok = tw->find("prefabPanel/base/INPUT_BUTTON_OK");
  Vec3 p = ok->worldPosition();
  Collider2D* hit = overlapPoint(*tw, {p.x, p.y});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->gameObject(), ok);
  // without sorting orders, the later object in the hierarchy is on top
  tw->destroy(panel);
  tw.frames(1);
  auto* later = tw->createObject("Later");
  later->setLocalPosition({0, 2, 0});
  // This shares the point (0, 2) with the scene's button, which was there first.
  tw->addComponent(*later, "BoxCollider2D", Value::object());
  EXPECT_EQ(&overlapPoint(*tw, {0, 2})->gameObject(), later);
}

TEST_F(HitTest, CircleColliderScalesWithItsObject) {
  auto* c = tw->createObject("Circle");
  c->setLocalPosition({0, -3, 0});
  c->setLocalScale({2, 2, 1});
  Value s = Value::object();
  s.set("radius", 0.5);
  tw->addComponent(*c, "CircleCollider2D", s);
  // Radius 0.5 times scale 2 is 1 in the world, so 0.9 is inside and 1.1 outside. The circle's top
  // is at -3 + 1 = -2, hence the ray's distance of 2.
  EXPECT_NE(overlapPoint(*tw, {0.9f, -3}), nullptr);
  EXPECT_EQ(overlapPoint(*tw, {1.1f, -3}), nullptr);
  RaycastHit2D r = raycast(*tw, {0, 0}, {0, -1});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r.distance, 2, 1e-4);
}

}  // namespace
}  // namespace sorvane
