/*
 * Runs each voice on a silent clock and, once open() has succeeded, on an OpenAL voice beside it.
 * Callers hold the clock's voice ids, which voices_ maps to the pair, so ids given out before the
 * device opens stay good after it. Clip ids are indexes into clips_, which only grows. play() goes
 * through start(), which either plays the clip or marks the voice as waiting; update() must keep
 * being called for waiting clips to be found and their voices started.
 */
#include "engine/platform/web/web_audio.h"

#include <filesystem>

#include "engine/platform/sdl/openal_audio.h"

namespace sorvane {

WebAudio::WebAudio(std::function<bool()> files_may_come)
    : files_may_come_(std::move(files_may_come)) {}

// Defined here because the header only declares OpenAlAudio, and unique_ptr needs the whole type
// to delete it.
WebAudio::~WebAudio() = default;

// Volume and pitch set earlier are read back from the clock, since the new OpenAL voices have not
// heard of them. A failure leaves al_ null.
bool WebAudio::open(std::string& why) {
  if (al_) return true;
  al_ = OpenAlAudio::open(why);
  if (!al_) return false;
  for (auto& [id, v] : voices_) {
    v.al = al_->createVoice();
    al_->setVolume(v.al, clock_.voice(v.silent)->volume);
    al_->setPitch(v.al, clock_.voice(v.silent)->pitch);
    // The music was playing unheard: it starts now. An effect already under way is left out.
    if (v.loop && clock_.isPlaying(v.silent)) start(v);
  }
  return true;
}

// False means only that the file is not there; one that is there but cannot be loaded gives true
// with unreadable set.
bool WebAudio::resolve(Clip& clip) {
  std::error_code ec;
  if (!std::filesystem::exists(clip.path, ec)) return false;
  clip.silent = clock_.loadClip(clip.path);
  clip.unreadable = clip.silent < 0;
  return true;
}

// A -1 is not remembered in by_path_, so the same path is looked up afresh at the next call.
int WebAudio::loadClip(const std::string& path) {
  if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
  Clip clip{path};
  if (!resolve(clip)) {
    if (!files_may_come_ || !files_may_come_()) return -1;
    clip.waiting = true;
    ++waiting_;
  } else if (clip.unreadable) {
    return -1;
  }
  clips_.push_back(clip);
  const int id = static_cast<int>(clips_.size()) - 1;
  by_path_[path] = id;
  return id;
}

// A waiting clip has length 0 until update() finds its file.
float WebAudio::clipLength(int clip) const {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) return 0;
  return clips_[clip].silent >= 0 ? clock_.clipLength(clips_[clip].silent) : 0;
}

int WebAudio::createVoice() {
  Voice v;
  v.silent = clock_.createVoice();
  if (al_) v.al = al_->createVoice();
  voices_[v.silent] = v;
  return v.silent;
}

void WebAudio::destroyVoice(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  clock_.destroyVoice(it->second.silent);
  if (al_) al_->destroyVoice(it->second.al);
  voices_.erase(it);
}

// Call only with al_ set. A failed decode sets unreadable, so it is not tried again at each play.
int WebAudio::alClip(Clip& clip) {
  if (clip.al < 0 && !clip.unreadable) {
    clip.al = al_->loadClip(clip.path);
    clip.unreadable = clip.al < 0;
  }
  return clip.al;
}

void WebAudio::start(Voice& v) {
  if (v.clip < 0 || v.clip >= static_cast<int>(clips_.size())) return;
  Clip& c = clips_[v.clip];
  if (c.waiting) {
    v.waiting = true;
    return;
  }
  v.waiting = false;
  clock_.play(v.silent, c.silent, v.loop);
  if (al_) al_->play(v.al, alClip(c), v.loop);
}

void WebAudio::play(int voice, int clip, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  stop(voice);
  v.clip = clip;
  v.loop = loop;
  start(v);
}

void WebAudio::stop(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.waiting = false;
  clock_.stop(it->second.silent);
  if (al_) al_->stop(it->second.al);
}

void WebAudio::setVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  clock_.setVolume(it->second.silent, volume);
  if (al_) al_->setVolume(it->second.al, volume);
}

void WebAudio::setPitch(int voice, float pitch) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  clock_.setPitch(it->second.silent, pitch);
  if (al_) al_->setPitch(it->second.al, pitch);
}

bool WebAudio::isPlaying(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return al_ ? al_->isPlaying(it->second.al) : clock_.isPlaying(it->second.silent);
}

float WebAudio::position(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return 0;
  return al_ ? al_->position(it->second.al) : clock_.position(it->second.silent);
}

void WebAudio::update(double real_dt) {
  clock_.update(real_dt);
  if (waiting_ == 0) return;
  for (Clip& c : clips_)
    if (c.waiting && resolve(c)) {
      c.waiting = false;
      --waiting_;
    }
  // Must follow in the same call: when the last clip arrives waiting_ drops from 1 to 0, and the
  // next update() returns before reaching this. The index needs no check, as start() sets waiting
  // only after checking it.
  for (auto& [id, v] : voices_)
    if (v.waiting && !clips_[v.clip].waiting) start(v);
}

}  // namespace sorvane
