/*
 * Keeps a playback state per clip name and poses the object from it. Clips come from configure or
 * addClip, play marks one state as playing, and update moves that state's time on and samples its
 * clip each frame. The state outlives a switch to another clip, so time and speed stay with the
 * name.
 */
#include "engine/animation.h"

#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/value.h"
#include "engine/world.h"

namespace sorvane {

void Animation::configure(const Value& s) {
  for (const auto& c : s["clips"].items()) {
    if (c.isString()) {
      if (auto clip = world().resources().loadClip(c.asString())) addClip(clip);
    } else if (c.isObject()) {
      addClip(parseClip(c, world().log(), gameObject().path()));
    }
  }
  if (auto* a = s.find("autoplay"); a && a->isString()) autoplay_ = a->asString();
}

void Animation::start() {
  if (!autoplay_.empty()) play(autoplay_);
}

void Animation::addClip(std::shared_ptr<const Clip> clip) {
  if (!clip || clip->name.empty()) return;
  // Adding a name again swaps the clip but keeps that state's time, speed and flags.
  states_[clip->name].clip = std::move(clip);
}

bool Animation::play(std::string_view name) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    world().log().warning("Animation: no clip \"" + std::string(name) + "\" on " +
                          gameObject().path());
    return false;
  }
  // The others stop before the enabled check below, so playing a disabled clip still silences them
  // and returns false. Their time is kept, and a later play resumes from it.
  for (auto& [n, st] : states_)
    if (&st != &it->second) st.playing = false;
  State& st = it->second;
  if (!st.enabled) return false;
  st.playing = true;
  st.clip->sample(gameObject(), st.time);  // the first pose shows on this frame
  return true;
}

void Animation::stop() {
  for (auto& [n, st] : states_) {
    st.playing = false;
    st.time = 0;
  }
}

bool Animation::isPlaying(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.playing;
}

bool Animation::isPlaying() const {
  for (auto& [n, st] : states_)
    if (st.playing) return true;
  return false;
}

Animation::State* Animation::state(std::string_view name) {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

void Animation::update() {
  const float dt = world().time().deltaTime;
  for (auto& [n, st] : states_) {
    if (!st.playing || !st.enabled) continue;
    st.time += dt * st.speed;
    const float len = st.clip->length;
    // The remainder carries the overshoot into the next round: with length 2, time 2.5 becomes
    // 0.5. With a negative speed, -0.5 becomes 1.5.
    if (st.clip->loop && len > 0) {
      st.time = std::fmod(st.time, len);
      if (st.time < 0) st.time += len;
      st.clip->sample(gameObject(), st.time);
    } else if (st.time >= len || st.time < 0) {
      st.clip->sample(gameObject(), st.time < 0 ? 0 : len);
      st.playing = false;
      st.time = 0;
    } else {
      st.clip->sample(gameObject(), st.time);
    }
  }
}

}  // namespace sorvane
