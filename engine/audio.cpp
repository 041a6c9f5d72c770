/*
 * Gives scene objects a sound player, and provides a device that keeps time without making sound.
 * AudioSource holds the clip, loop, volume and pitch settings and passes them to one voice on the
 * world's AudioDevice, created when first needed. SilentAudio measures a clip through
 * oggVorbisDuration, keeps its length under an integer id, and moves each playing voice forward in
 * update(), so isPlaying() and time() follow the clock. Clip id -1 stands for no clip.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace sorvane {

// Walks the Ogg pages' headers (the framing of RFC 3533): the first packet, Vorbis's
// identification header, gives the rate; the last page that ends a packet gives the sample count.
float oggVorbisDuration(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint32_t rate = 0, serial = 0;
  int64_t samples = -1;
  // Pages hold at most 64 KiB: a clip of a few minutes has a few thousand.
  for (int page = 0; page < (1 << 20); ++page) {
    unsigned char h[27];
    if (!in.read(reinterpret_cast<char*>(h), 27)) break;
    if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return -1;
    int64_t granule;
    uint32_t page_serial;
    std::memcpy(&granule, h + 6, 8);
    std::memcpy(&page_serial, h + 14, 4);
    unsigned char lacing[255];
    // Byte 26 counts the lacing entries, at most 255, whose sum is the body size: 255, 255 and 40
    // give 550 bytes.
    if (!in.read(reinterpret_cast<char*>(lacing), h[26])) return -1;
    std::streamoff body = 0;
    for (int i = 0; i < h[26]; ++i) body += lacing[i];
    if (page == 0) {
      char id[16];
      if (body < 16 || !in.read(id, 16) || std::memcmp(id, "\x01vorbis", 7) != 0) return -1;
      // The rate follows the 7-byte signature, a 4-byte version and a channel byte, hence offset
      // 12.
      std::memcpy(&rate, id + 12, 4);
      serial = page_serial;
      // These 16 bytes are already read, so the seek below skips only the rest.
      body -= 16;
    }
    // -1: no packet ends on this page. Pages of another stream are not the clip's.
    if (page_serial == serial && granule >= 0) samples = granule;
    in.seekg(body, std::ios::cur);
  }
  // 441000 samples at a rate of 44100 give 10 seconds; a file that did not open leaves rate 0 and
  // gives -1.
  return rate && samples > 0 ? static_cast<float>(static_cast<double>(samples) / rate) : -1;
}

// An id is an index into lengths_. A failed path is not remembered, so asking again reads the file
// again.
int SilentAudio::loadClip(const std::string& path) {
  if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
  float len = oggVorbisDuration(path);
  if (len < 0) return -1;
  lengths_.push_back(len);
  int id = static_cast<int>(lengths_.size()) - 1;
  by_path_[path] = id;
  return id;
}

float SilentAudio::clipLength(int clip) const {
  return clip >= 0 && clip < static_cast<int>(lengths_.size()) ? lengths_[clip] : 0;
}

// Ids start at 1 and are not reused, which leaves 0 free to mean no voice in AudioSource.
int SilentAudio::createVoice() {
  voices_[next_voice_] = {};
  return next_voice_++;
}

void SilentAudio::destroyVoice(int v) {
  voices_.erase(v);
}

void SilentAudio::play(int v, int clip, bool loop) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.clip = clip;
  it->second.loop = loop;
  it->second.pos = 0;
  it->second.playing = clip >= 0;
}

void SilentAudio::stop(int v) {
  if (auto it = voices_.find(v); it != voices_.end()) {
    it->second.playing = false;
    it->second.pos = 0;
  }
}

void SilentAudio::setVolume(int v, float volume) {
  if (auto it = voices_.find(v); it != voices_.end()) it->second.volume = volume;
}

void SilentAudio::setPitch(int v, float pitch) {
  if (auto it = voices_.find(v); it != voices_.end()) it->second.pitch = pitch;
}

bool SilentAudio::isPlaying(int v) const {
  auto it = voices_.find(v);
  return it != voices_.end() && it->second.playing;
}

float SilentAudio::position(int v) const {
  auto it = voices_.find(v);
  return it == voices_.end() ? 0 : static_cast<float>(it->second.pos);
}

const SilentAudio::Voice* SilentAudio::voice(int v) const {
  auto it = voices_.find(v);
  return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudio::update(double dt) {
  for (auto& [id, v] : voices_) {
    if (!v.playing) continue;
    const double len = clipLength(v.clip);
    v.pos += dt * std::clamp(v.pitch, 0.0f, 4.0f);
    if (v.pos >= len) {
      // The overshoot carries into the next round: 10.5 in a 10-second clip becomes 0.5. A length
      // of 0, as for an unknown id, ends the voice instead, since fmod by zero gives NaN.
      if (v.loop && len > 0) {
        v.pos = std::fmod(v.pos, len);
      } else {
        v.playing = false;
        v.pos = 0;
      }
    }
  }
}

AudioSource::~AudioSource() {
  if (device_ && voice_) device_->destroyVoice(voice_);
}

// The setters come through here too, so whichever call is first creates the voice and hands it the
// stored volume and pitch.
AudioDevice* AudioSource::device() {
  if (!device_) {
    device_ = &world().audio();
    voice_ = device_->createVoice();
    device_->setVolume(voice_, volume_);
    device_->setPitch(voice_, pitch_);
  }
  return device_;
}

void AudioSource::configure(const Value& s) {
  if (auto* c = s.find("clip"); c && c->isString()) setClip(c->asString());
  readInto(s, "loop", loop_);
  readInto(s, "playOnAwake", play_on_awake_);
  float v = volume_, p = pitch_;
  readInto(s, "volume", v);
  readInto(s, "pitch", p);
  setVolume(v);
  setPitch(p);
}

void AudioSource::awake() {
  device();
}

void AudioSource::start() {
  if (play_on_awake_) play();
}

// A name already set returns early, even if its load failed. A sounding voice is not touched; the
// new clip is heard from the next play().
void AudioSource::setClip(const std::string& resource) {
  if (resource == clip_name_) return;
  clip_name_ = resource;
  if (resource.empty()) {
    clip_ = -1;
    return;
  }
  std::string path = world().resources().audioPath(resource);
  clip_ = device()->loadClip(path);
  if (clip_ < 0)
    world().log().warning("AudioSource: cannot read clip \"" + resource + "\" (" + path + ")");
}

void AudioSource::play() {
  if (clip_ < 0) return;
  // loop_ reaches the voice only here, so setLoop() on a sounding source counts from the next
  // play().
  device()->play(voice_, clip_, loop_);
}

void AudioSource::stop() {
  device()->stop(voice_);
}

bool AudioSource::isPlaying() const {
  return device_ && device_->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  device()->setVolume(voice_, volume_);
}

void AudioSource::setPitch(float p) {
  pitch_ = std::clamp(p, 0.25f, 4.0f);
  device()->setPitch(voice_, pitch_);
}

float AudioSource::time() const {
  return device_ ? device_->position(voice_) : 0;
}

}  // namespace sorvane
