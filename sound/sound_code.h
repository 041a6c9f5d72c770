// Plays the music and the sound effects on five players of the scene: one music player and four
// effect channels, three of which take turns so that up to three effects overlap.
#pragma once

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class AudioSource;
class GameObject;

class SoundCode : public Component {
 public:
  static constexpr int CLIP_SLOTS = 8;
  static constexpr int BGM_USED = 3;     // music slots copied at start
  static constexpr int SE_USED = 7;      // effect slots copied at start
  static constexpr int SE_ROTATION = 3;  // counted effects rotate over channels 0..2
  static constexpr int SE_CHANNELS = 4;  // channel 3 plays uncounted effects

  static void describe(ClassBuilder<SoundCode>& c);

  void configure(const Value& s) override;  // "bgmClip", "seClip": lists of "Audio/..." names
  void start() override;                    // finds the players, copies the clip tables

  void playBGM(int num, bool loop_flag);  // music num from its beginning; bgm_index = num
  void stopBGM();                         // bgm_index = -1
  int checkBGM() const { return bgm_index; }
  void playSE(int num, bool count_use);  // counted: rotating channel; else channel 3
  void stopSE();
  void setBGMVolume(float data);
  void setSEVolume(float data);
  void setBGMPitch(float data);
  void setSEPitch(float data);

  // Clip tables set in the scene; empty slots hold "".
  std::array<std::string, CLIP_SLOTS> bgmClip;
  std::array<std::string, CLIP_SLOTS> seClip;

  GameObject* objectSoundBGM = nullptr;  // "System/Audios/AudioBGM"
  GameObject* objectSoundSE0 = nullptr;  // "System/Audios/AudioSE0" .. SE3
  GameObject* objectSoundSE1 = nullptr;
  GameObject* objectSoundSE2 = nullptr;
  GameObject* objectSoundSE3 = nullptr;
  std::array<std::string, CLIP_SLOTS> audioClipBgm;
  std::array<std::string, CLIP_SLOTS> audioClipSe;
  int bgm_index = -1;  // music last started; -1 when none is current
  int se_count = 0;    // rotating channel of the next counted effect

  AudioSource* channel(int i) const;  // SE channel 0..3, nullptr when absent
  AudioSource* bgmPlayer() const { return bgm_; }

 private:
  AudioSource* bgm_ = nullptr;
  std::array<AudioSource*, SE_CHANNELS> se_{};
};

}  // namespace sorvane
