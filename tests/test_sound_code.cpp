// Sound channels: the music player and the rotation of counted effects over three channels, with
// the fourth kept for effects outside the rotation.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace sorvane {
namespace {

using test::Game;

// The three counted calls fill channels 0, 1 and 2, and se_count, the channel the next counted
// effect takes, wraps back to 0. A fourth effect therefore restarts channel 0 even though it is
// still playing.
TEST(SoundCode, CountedEffectsRotateAndTheFourthCutsOffTheFirst) {
  Game g;
  // The clip tables are empty until one frame has run, so playing earlier would find no clip
  // names.
  g.tw.frames(1);
  for (int clip : {1, 2, 3}) g.sound->playSE(clip, true);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(g.sound->channel(ch)->clip(), "Audio/se" + std::to_string(ch + 1));
    EXPECT_TRUE(g.sound->channel(ch)->isPlaying()) << ch;
  }
  EXPECT_EQ(g.sound->se_count, 0);
  // Playback has to move off zero here, or a restart of channel 0 could not be told from a clip
  // that never advanced.
  g.tw.frames(2);
  const float ch1_time = g.sound->channel(1)->time();
  EXPECT_GT(ch1_time, 0.0f);

  g.sound->playSE(4, true);
  EXPECT_EQ(g.sound->channel(0)->clip(), "Audio/se4");
  EXPECT_EQ(g.sound->channel(0)->time(), 0.0f);  // restarted from its beginning
  EXPECT_EQ(g.sound->channel(1)->clip(), "Audio/se2");
  // Exact equality holds because no frame runs between the two readings.
  EXPECT_EQ(g.sound->channel(1)->time(), ch1_time);
  EXPECT_EQ(g.sound->se_count, 1);
  EXPECT_FALSE(g.sound->channel(0)->loop());
}

TEST(SoundCode, UncountedEffectsUseChannelThreeAndLeaveTheRotation) {
  Game g;
  g.tw.frames(1);
  g.sound->playSE(0, true);
  // Clips 5 and 6 share channel 3, so the later one replaces the earlier, and se_count stays at
  // the 1 left by the counted call.
  g.sound->playSE(5, false);
  g.sound->playSE(6, false);
  EXPECT_EQ(g.sound->channel(3)->clip(), "Audio/se6");
  EXPECT_TRUE(g.sound->channel(3)->isPlaying());
  EXPECT_EQ(g.sound->se_count, 1);
  g.sound->stopSE();
  for (int ch = 0; ch < 4; ++ch) EXPECT_FALSE(g.sound->channel(ch)->isPlaying()) << ch;
}

TEST(SoundCode, MusicIsCurrentUntilStopped) {
  Game g;
  g.tw.frames(1);
  EXPECT_EQ(g.sound->checkBGM(), -1);
  g.sound->playBGM(1, true);
  EXPECT_EQ(g.sound->checkBGM(), 1);
  EXPECT_EQ(g.sound->bgmPlayer()->clip(), "Audio/bgm1");
  EXPECT_TRUE(g.sound->bgmPlayer()->loop());
  EXPECT_TRUE(g.sound->bgmPlayer()->isPlaying());
  // Starting other music needs no stopBGM first, and the loop flag follows the newest call.
  g.sound->playBGM(2, false);
  EXPECT_FALSE(g.sound->bgmPlayer()->loop());
  g.sound->stopBGM();
  EXPECT_EQ(g.sound->checkBGM(), -1);
  EXPECT_FALSE(g.sound->bgmPlayer()->isPlaying());
}

TEST(SoundCode, VolumeAndPitchReachEveryChannelAndSilenceStillPlays) {
  Game g;
  g.tw.frames(1);
  g.sound->setBGMVolume(0);
  g.sound->setSEVolume(0);
  g.sound->setSEPitch(4);
  g.sound->setBGMPitch(4);
  g.sound->playSE(0, true);
  g.sound->playBGM(0, true);
  // Channels 1 to 3 have played nothing here, yet they hold the settings too.
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(g.sound->channel(ch)->volume(), 0.0f) << ch;
    EXPECT_EQ(g.sound->channel(ch)->pitch(), 4.0f) << ch;
  }
  EXPECT_EQ(g.sound->bgmPlayer()->pitch(), 4.0f);
  EXPECT_TRUE(g.sound->channel(0)->isPlaying());
  EXPECT_TRUE(g.sound->bgmPlayer()->isPlaying());
  g.tw.frames(1);
  EXPECT_GT(g.sound->bgmPlayer()->time(), 0.0f);  // advancing silently
}

TEST(SoundCode, TheClipTablesAreCopiedFromTheSceneOnTheFirstFrame) {
  Game g;
  EXPECT_EQ(g.sound->audioClipSe[0], "");
  g.tw.frames(1);
  EXPECT_EQ(g.sound->audioClipBgm[2], "Audio/bgm2");
  EXPECT_EQ(g.sound->audioClipBgm[3], "");
  EXPECT_EQ(g.sound->audioClipSe[6], "Audio/se6");
  EXPECT_EQ(g.sound->audioClipSe[7], "");
}

TEST(SoundCode, SlotsOutsideTheTablesAreRefused) {
  Game g;
  g.tw.frames(1);
  // 8 is one past slot 7, which the test above reads as the effect table's empty slot.
  for (int bad : {-1, 8}) {
    g.sound->playSE(bad, true);
    g.sound->playBGM(bad, true);
  }
  // A refused effect does not use up a turn in the rotation.
  EXPECT_EQ(g.sound->se_count, 0);
  EXPECT_EQ(g.sound->checkBGM(), -1);
}

}  // namespace
}  // namespace sorvane
