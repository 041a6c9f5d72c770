// Audio players on the silent device (volume and pitch reach the voice, looping and one-shot
// clips on the clock, pitch speeds playback) and on OpenAL's null output when it can be opened
// (the source holds what the player set, live while it plays).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/platform/sdl/openal_audio.h"
#endif

namespace sorvane {
namespace {

struct SilentPlayer : ::testing::Test {
  SilentPlayer() : tw(test::shippedAssets()) {}
  AudioSource* player(const std::string& clip, bool loop, float volume = 1, float pitch = 1) {
    GameObject* o = tw->createObject("player");
    Value s = Value::object();
    s.set("clip", clip);
    s.set("loop", loop);
    s.set("volume", volume);
    s.set("pitch", pitch);
    return static_cast<AudioSource*>(tw->addComponent(*o, "AudioSource", s));
  }
  // The world's one voice, found without knowing its id.
  const SilentAudio::Voice* voice() {
    const SilentAudio::Voice* found = nullptr;
    for (int id = 0; id < 64; ++id)
      if (auto* v = tw.platform.silentAudio().voice(id)) {
        EXPECT_EQ(found, nullptr) << "more than one voice";
        found = v;
      }
    return found;
  }
  float length(const std::string& clip) {
    return oggVorbisDuration(tw->resources().audioPath(clip));
  }
  test::TestWorld tw;
};

TEST_F(SilentPlayer, VolumeAndPitchReachTheVoiceWithinTheirRanges) {
  AudioSource* a = player("Audio/se1", false, 0.4f, 1.5f);
  ASSERT_NE(voice(), nullptr);
  EXPECT_FLOAT_EQ(voice()->volume, 0.4f);
  EXPECT_FLOAT_EQ(voice()->pitch, 1.5f);
  const struct {
    float set, volume, pitch;
  } cases[] = {{0.7f, 0.7f, 0.7f}, {-1, 0, 0.25f}, {9, 1, 4}, {0.1f, 0.1f, 0.25f}};
  for (const auto& c : cases) {
    a->setVolume(c.set);
    a->setPitch(c.set);
    EXPECT_FLOAT_EQ(voice()->volume, c.volume) << c.set;
    EXPECT_FLOAT_EQ(voice()->pitch, c.pitch) << c.set;
  }
}

TEST_F(SilentPlayer, ALoopingClipKeepsPlayingAndAOneShotEnds) {
  const float len = length("Audio/se1");
  ASSERT_GT(len, 0.1f);
  const int frames = static_cast<int>(len * 60 * 2.5f);  // well past two lengths
  for (bool loop : {true, false}) {
    AudioSource* a = player("Audio/se1", loop);
    a->play();
    tw.frames(frames);
    EXPECT_EQ(a->isPlaying(), loop) << "loop " << loop;
    if (loop) {
      EXPECT_LT(a->time(), len);  // wrapped around, not running past the end
    }
    tw->destroy(&a->gameObject());
    tw.frames(1);
  }
}

TEST_F(SilentPlayer, PitchChangesSpeedWhilePlaying) {
  AudioSource* a = player("Audio/bgm0", true);
  a->play();
  tw.frames(60);  // one second at pitch 1
  const float at1 = a->time();
  a->setPitch(2);
  tw.frames(60);  // one more second at pitch 2
  EXPECT_NEAR(at1, 1.0f, 0.05f);
  EXPECT_NEAR(a->time() - at1, 2.0f, 0.05f);
  a->stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->time(), 0);
}

// The silent device's clip lengths come from the Ogg pages alone; a damaged or foreign file is
// no clip, or a shorter one, never a read past its end.
TEST(OggVorbisDuration, ShippedClipsAndDamagedFiles) {
  const std::string audio = std::string(SORVANE_SOURCE_ASSETS) + "/Audio/";
  EXPECT_NEAR(oggVorbisDuration(audio + "se0.ogg"), 0.09f, 0.001f);
  EXPECT_NEAR(oggVorbisDuration(audio + "bgm0.ogg"), 19.2f, 0.001f);

  std::ifstream in(audio + "bgm1.ogg", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 4096u);
  const std::string dir = test::tempDir("ogg");
  auto written = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return dir + "/" + name;
  };
  std::string wrong_id = whole;
  wrong_id[29] = 'x';  // "\x01vorbis" of the first packet
  const struct {
    const char* name;
    std::string bytes;
  } none[] = {
      {"empty", ""},
      {"wav", "RIFF\x24\0\0\0WAVEfmt "},
      {"first_page_cut", whole.substr(0, 40)},
      {"not_vorbis", wrong_id},
  };
  for (const auto& c : none) EXPECT_EQ(oggVorbisDuration(written(c.name, c.bytes)), -1) << c.name;
  EXPECT_EQ(oggVorbisDuration(dir + "/none.ogg"), -1);
  const float cut = oggVorbisDuration(written("cut", whole.substr(0, whole.size() / 2)));
  EXPECT_GT(cut, 0) << "the pages before the cut still count";
  EXPECT_LT(cut, oggVorbisDuration(audio + "bgm1.ogg"));
}

#ifdef SORVANE_HAVE_SDL

struct OpenAl : ::testing::Test {
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);  // OpenAL Soft's silent output: no sound card needed
    std::string why;
    audio = OpenAlAudio::open(why);
    if (!audio) GTEST_SKIP() << why;
  }
  std::string clip(const char* name) {
    return std::string(SORVANE_SOURCE_ASSETS) + "/Audio/" + name + ".ogg";
  }
  std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(OpenAl, ClipsDecodeOnceWithTheirLength) {
  for (const char* name : {"se0", "se3", "bgm1"}) {
    const int id = audio->loadClip(clip(name));
    ASSERT_GE(id, 0) << name;
    EXPECT_EQ(audio->loadClip(clip(name)), id) << name;
    EXPECT_NEAR(audio->clipLength(id), oggVorbisDuration(clip(name)), 0.001) << name;
  }
  EXPECT_EQ(audio->loadClip(clip("no_such_clip")), -1);
}

TEST_F(OpenAl, TheSourceHoldsWhatThePlayerSetLive) {
  const int c = audio->loadClip(clip("bgm0"));
  const int v = audio->createVoice();
  audio->play(v, c, true);
  EXPECT_TRUE(audio->isPlaying(v));
  EXPECT_TRUE(audio->sourceLooping(v));
  const struct {
    float set, pitch, gain;
  } cases[] = {{2, 2, 1}, {0.1f, 0.25f, 0.1f}, {7, 4, 1}, {0.5f, 0.5f, 0.5f}};
  for (const auto& k : cases) {
    audio->setPitch(v, k.set);
    audio->setVolume(v, k.set);
    EXPECT_FLOAT_EQ(audio->sourcePitch(v), k.pitch) << k.set;
    EXPECT_FLOAT_EQ(audio->sourceGain(v), k.gain) << k.set;
    EXPECT_TRUE(audio->isPlaying(v));  // changing them never stops the voice
  }
  audio->play(v, c, false);
  EXPECT_FALSE(audio->sourceLooping(v));
  audio->stop(v);
  EXPECT_FALSE(audio->isPlaying(v));
  audio->destroyVoice(v);
  EXPECT_FALSE(audio->isPlaying(v));
}

#endif  // SORVANE_HAVE_SDL

}  // namespace
}  // namespace sorvane
