// The page's audio device. Browsers start sound only from a player's gesture, so the AudioContext
// (OpenAL on Web Audio) is made at the first one (open()); until then the voices run on the
// clock with no sound, as the headless build's do, and the looping ones (the music) start
// audibly when it opens. Clips come with the later package: a clip asked for before it is in
// waits, and a voice told to play it starts once it is there, silently meanwhile, never failing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace sorvane {

class OpenAlAudio;

class WebAudio : public AudioDevice {
 public:
  // files_may_come: whether a file missing now may still arrive (the later package is on its
  // way, or its fetch failed and will be tried again).
  explicit WebAudio(std::function<bool()> files_may_come);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Makes the AudioContext; the page calls it from the first gesture. False, with the reason,
  // when the browser has no audio: the device then stays silent.
  bool open(std::string& why);
  bool opened() const { return al_ != nullptr; }

  std::string name() const override { return al_ ? "openal" : "web"; }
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

 private:
  struct Clip {
    std::string path;
    int silent = -1;  // the clock's clip; -1 while its file has not come
    int al = -1;      // decoded into OpenAL at its first play once the device is open
    bool waiting = false, unreadable = false;
  };
  struct Voice {
    int silent = 0, al = 0;
    int clip = -1;
    bool loop = false;
    bool waiting = false;  // told to play a clip whose file has not come yet
  };
  bool resolve(Clip& clip);  // reads a clip whose file is there now
  int alClip(Clip& clip);
  void start(Voice& v);

  std::function<bool()> files_may_come_;
  SilentAudio clock_;
  std::unique_ptr<OpenAlAudio> al_;
  std::vector<Clip> clips_;
  std::map<std::string, int> by_path_;
  std::map<int, Voice> voices_;
  int waiting_ = 0;  // clips whose files have not come
};

}  // namespace sorvane
