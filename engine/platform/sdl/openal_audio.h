// The audio device on OpenAL Soft: voices are OpenAL sources, clips are buffers decoded once
// (engine/platform/sdl/clip_decoder.h; the clips are short Ogg Vorbis files, music is decoded
// whole too). Pitch and volume change live.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace sorvane {

struct DecodedClip;

class OpenAlAudio : public AudioDevice {
 public:
  // Opens the default output; null, with the reason in why, when there is none.
  static std::unique_ptr<OpenAlAudio> open(std::string& why);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  std::string name() const override { return "openal"; }
  int loadClip(const std::string& path) override;
  int addClip(const DecodedClip& clip);  // a clip decoded elsewhere; -1 when OpenAL refuses it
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

  // What the source itself holds, read back from OpenAL (for tests and diagnostics).
  float sourcePitch(int voice) const;
  float sourceGain(int voice) const;
  bool sourceLooping(int voice) const;
  std::string deviceName() const;

 private:
  OpenAlAudio() = default;
  unsigned sourceOf(int voice) const;

  struct Clip {
    unsigned buffer = 0;
    float length = 0;
  };
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<Clip> clips_;
  std::map<std::string, int> by_path_;
  std::map<int, unsigned> voices_;  // voice -> source (0: none could be made; stays silent)
  int next_voice_ = 1;
};

}  // namespace sorvane
