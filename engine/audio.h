// Audio: the device interface every backend implements (a silent one always works), and the
// audio player component on scene objects (clip, loop, volume, pitch, play, stop, is playing).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace sorvane {

// One device of the platform. Voices are players; clips are decoded sounds.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string name() const = 0;
  virtual int loadClip(const std::string& path) = 0;  // -1 when it cannot be read
  virtual float clipLength(int clip) const = 0;       // seconds at pitch 1
  virtual int createVoice() = 0;
  virtual void destroyVoice(int voice) = 0;
  virtual void play(int voice, int clip, bool loop) = 0;  // from the beginning
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void setPitch(int voice, float pitch) = 0;  // 0.25 .. 4, live while playing
  virtual bool isPlaying(int voice) const = 0;
  virtual float position(int voice) const = 0;  // seconds into the clip
  virtual void update(double real_dt) = 0;      // once per frame
};

// Keeps every voice's state and advances it on the clock, with no sound.
class SilentAudio : public AudioDevice {
 public:
  std::string name() const override { return "silent"; }
  int loadClip(const std::string& path) override;
  float clipLength(int clip) const override;
  int createVoice() override;
  void destroyVoice(int voice) override;
  void play(int voice, int clip, bool loop) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPitch(int voice, float pitch) override;
  bool isPlaying(int voice) const override;
  float position(int voice) const override;
  void update(double real_dt) override;

  struct Voice {
    int clip = -1;
    bool loop = false, playing = false;
    float volume = 1, pitch = 1;
    double pos = 0;
  };
  const Voice* voice(int v) const;

 private:
  std::vector<float> lengths_;
  std::map<std::string, int> by_path_;
  std::map<int, Voice> voices_;
  int next_voice_ = 1;
};

// An Ogg Vorbis file's duration in seconds, from its page headers alone (no decoding); -1 when
// it is not one, or is cut short before its first page ends.
float oggVorbisDuration(const std::string& path);

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void configure(const Value& s) override;
  void awake() override;
  void start() override;

  void setClip(const std::string& resource);  // "Audio/bgm0" -> assets/Audio/bgm0.ogg
  const std::string& clip() const { return clip_name_; }
  void play();
  void stop();
  bool isPlaying() const;
  void setLoop(bool on) { loop_ = on; }
  bool loop() const { return loop_; }
  void setVolume(float v);
  float volume() const { return volume_; }
  void setPitch(float p);
  float pitch() const { return pitch_; }
  float time() const;

 private:
  AudioDevice* device();
  std::string clip_name_;
  int clip_ = -1;
  int voice_ = 0;
  bool loop_ = false, play_on_awake_ = false;
  float volume_ = 1, pitch_ = 1;
  AudioDevice* device_ = nullptr;
};

}  // namespace sorvane
