// Clips and the animation component: keyed tracks, play by name, speed and time, stop, loop,
// per-clip enable, and advancing on the scaled game clock.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

struct ClipTest : ::testing::Test {
  ClipTest() {
    panel = tw->instantiate("Prefabs/prefabPanel");
    anim = panel->getComponent<Animation>();
    base = tw->find("prefabPanel/base");
  }
  test::TestWorld tw;
  GameObject* panel;
  GameObject* base;
  Animation* anim;
};

TEST_F(ClipTest, PlayMovesThroughTheKeysAndStopsAtTheEnd) {
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(anim->isPlaying("popup_in"));
  ASSERT_TRUE(anim->play("popup_in"));
  EXPECT_FLOAT_EQ(base->localPosition().y, -10);  // first pose at once
  tw.frames(15);                                  // 0.25 s of 0.5
  EXPECT_NEAR(base->localPosition().y, -5, 0.01);
  EXPECT_NEAR(base->getComponent<Sprite>()->color.a, 0.5, 0.01);
  EXPECT_TRUE(anim->isPlaying("popup_in"));
  tw.frames(15);
  EXPECT_FLOAT_EQ(base->localPosition().y, 0);
  EXPECT_FALSE(anim->isPlaying("popup_in"));
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(ClipTest, SpeedTimeAndTimeScale) {
  auto* st = anim->state("popup_in");
  ASSERT_NE(st, nullptr);
  st->time = 0.25f;
  st->speed = 1;
  anim->play("popup_in");
  EXPECT_NEAR(base->localPosition().y, -5, 0.01);
  tw->time().timeScale = 4;
  tw.frames(4);  // 4 frames at scale 4 = 0.267 s more
  EXPECT_FALSE(anim->isPlaying("popup_in"));
  EXPECT_FLOAT_EQ(base->localPosition().y, 0);
}

TEST_F(ClipTest, StopRewindsAndDisabledClipsDoNotPlay) {
  anim->play("popup_in");
  tw.frames(10);
  anim->stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->state("popup_in")->time, 0);
  anim->state("popup_in")->enabled = false;
  EXPECT_FALSE(anim->play("popup_in"));
  EXPECT_FALSE(anim->play("no_such_clip"));
  EXPECT_TRUE(tw->log().contains("Animation: no clip \"no_such_clip\" on prefabPanel"));
}

TEST_F(ClipTest, LoopingActiveTrackTogglesObjects) {
  ASSERT_TRUE(tw->loadScene("Scenes/Test"));
  GameObject* light = tw->find("Stage/Blinker/light");
  tw.frames(1);  // autoplay starts on the first frame
  EXPECT_TRUE(light->activeSelf());
  tw.frames(30);  // 0.5 s
  EXPECT_FALSE(light->activeSelf());
  tw.frames(30);  // wraps to the start
  EXPECT_TRUE(light->activeSelf());
}

TEST(ClipParse, BadTracksAreDroppedWithAWarning) {
  Log log;
  log.setEcho(false);
  auto v = parseJson(R"({"name":"x","tracks":[{"path":"a","property":"wobble","keys":[[0,1]]},
                         {"path":"b","property":"scale","keys":[[1,[2,2]],[0,[1,1]]]}]})");
  ASSERT_TRUE(v.value);
  auto clip = parseClip(*v.value, log, "test");
  ASSERT_EQ(clip->tracks.size(), 1u);
  EXPECT_EQ(clip->tracks[0].keys.front().time, 0);  // keys sorted
  EXPECT_EQ(clip->tracks[0].keys.back().v[2], 1);   // z of a 2D scale stays 1
  EXPECT_FLOAT_EQ(clip->length, 1);
  EXPECT_TRUE(log.contains("unknown property \"wobble\""));
}

}  // namespace
}  // namespace sorvane
