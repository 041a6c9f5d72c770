/*
 * Plays music on one audio player and effects on four, all looked up by fixed scene paths.
 * configure() fills the scene's clip tables, then start() finds the players and copies the clip
 * names into the tables playBGM() and playSE() read, so it has to run before either can sound. A
 * player that was not found stays null, and calls meant for it are skipped. Between calls,
 * bgm_index remembers the current music and se_count the next rotating channel.
 */
#include "sound/sound_code.h"

#include <functional>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// A value that is not a list leaves the table untouched. A list replaces it whole: with three
// entries, slots 3 to 7 become "", and entries past the eighth are ignored.
void readClips(const Value& list, std::array<std::string, SoundCode::CLIP_SLOTS>& out) {
  if (!list.isArray()) return;
  out.fill("");
  for (size_t i = 0; i < out.size() && i < list.size(); ++i) out[i] = list[i].asString();
}

Value pathOf(const GameObject* o) {
  return Value(o ? o->path() : std::string());
}

// The member is a template argument, so the lambda needs no capture and reads the pointer at call
// time, giving an empty string while it is null.
template <GameObject* SoundCode::*Member>
std::function<Value(const SoundCode&)> objectPath() {
  return [](const SoundCode& s) { return pathOf(s.*Member); };
}

}  // namespace

void SoundCode::describe(ClassBuilder<SoundCode>& c) {
  c.method("stopBGM", &SoundCode::stopBGM);
  c.method("stopSE", &SoundCode::stopSE);
  c.field("bgmClip", &SoundCode::bgmClip);
  c.field("seClip", &SoundCode::seClip);
  c.field("objectSoundBGM", objectPath<&SoundCode::objectSoundBGM>());
  c.field("objectSoundSE0", objectPath<&SoundCode::objectSoundSE0>());
  c.field("objectSoundSE1", objectPath<&SoundCode::objectSoundSE1>());
  c.field("objectSoundSE2", objectPath<&SoundCode::objectSoundSE2>());
  c.field("objectSoundSE3", objectPath<&SoundCode::objectSoundSE3>());
  c.field("audioClipBgm", &SoundCode::audioClipBgm);
  c.field("audioClipSe", &SoundCode::audioClipSe);
  c.field("bgm_index", &SoundCode::bgm_index);
  c.field("se_count", &SoundCode::se_count);
}

void SoundCode::configure(const Value& s) {
  readClips(s["bgmClip"], bgmClip);
  readClips(s["seClip"], seClip);
}

void SoundCode::start() {
  // The object is stored through the reference even when it has no AudioSource; the same warning
  // covers a missing object and a missing player.
  auto player = [this](const char* path, GameObject*& object) -> AudioSource* {
    object = world().find(path);
    AudioSource* a = object ? object->getComponent<AudioSource>() : nullptr;
    if (!a) world().log().warning(std::string("SoundCode: no audio player on \"") + path + "\"");
    return a;
  };
  bgm_ = player("System/Audios/AudioBGM", objectSoundBGM);
  se_[0] = player("System/Audios/AudioSE0", objectSoundSE0);
  se_[1] = player("System/Audios/AudioSE1", objectSoundSE1);
  se_[2] = player("System/Audios/AudioSE2", objectSoundSE2);
  se_[3] = player("System/Audios/AudioSE3", objectSoundSE3);
  // Only music slots 0..2 and effect slots 0..6 are copied; the play methods read the copies, not
  // the scene tables.
  for (int i = 0; i < BGM_USED; ++i) audioClipBgm[i] = bgmClip[i];
  for (int i = 0; i < SE_USED; ++i) audioClipSe[i] = seClip[i];
}

AudioSource* SoundCode::channel(int i) const {
  return i >= 0 && i < SE_CHANNELS ? se_[i] : nullptr;
}

void SoundCode::playBGM(int num, bool loop_flag) {
  if (num < 0 || num >= CLIP_SLOTS) {
    world().log().warning("SoundCode: no music slot " + std::to_string(num));
    return;
  }
  // Set before the player check, so checkBGM() reports the requested music even when the scene has
  // no music player.
  bgm_index = num;
  if (!bgm_) return;
  bgm_->stop();
  bgm_->setClip(audioClipBgm[num]);
  bgm_->setLoop(loop_flag);
  bgm_->play();
}

void SoundCode::stopBGM() {
  if (bgm_) bgm_->stop();
  bgm_index = -1;
}

void SoundCode::playSE(int num, bool count_use) {
  if (num < 0 || num >= CLIP_SLOTS) {
    world().log().warning("SoundCode: no effect slot " + std::to_string(num));
    return;
  }
  int ch = SE_CHANNELS - 1;
  if (count_use) {
    // The channel is taken before the counter moves: with se_count 2 the effect plays on channel
    // 2, then 3 > 2 wraps the counter to 0. A fourth counted effect therefore cuts off the first.
    // Uncounted effects leave the counter alone.
    ch = se_count;
    if (++se_count > SE_ROTATION - 1) se_count = 0;
  }
  AudioSource* a = se_[ch];
  if (!a) return;
  a->stop();  // whatever the channel was playing ends here, even for an empty slot
  a->setClip(audioClipSe[num]);
  a->setLoop(false);
  a->play();
}

void SoundCode::stopSE() {
  for (AudioSource* a : se_)
    if (a) a->stop();
}

void SoundCode::setBGMVolume(float data) {
  if (bgm_) bgm_->setVolume(data);
}

void SoundCode::setSEVolume(float data) {
  for (AudioSource* a : se_)
    if (a) a->setVolume(data);
}

void SoundCode::setBGMPitch(float data) {
  if (bgm_) bgm_->setPitch(data);
}

void SoundCode::setSEPitch(float data) {
  for (AudioSource* a : se_)
    if (a) a->setPitch(data);
}

}  // namespace sorvane
