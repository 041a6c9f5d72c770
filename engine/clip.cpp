/*
 * Parses keyframe clips from JSON and applies them to a tree of objects. parseClip turns each
 * track into sorted keys with one property and one ease. Clip::sample then finds the two keys
 * around a time, blends them and writes the result to the track's target. It keeps no state of its
 * own, so a clip can be sampled at any time and in any order.
 */
#include "engine/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/value.h"

namespace sorvane {

namespace {

float ease(ClipTrack::Ease e, float t) {
  switch (e) {
    case ClipTrack::Ease::Linear:
      return t;
    case ClipTrack::Ease::Step:
      // Holds the earlier key's value until the next key is reached.
      return 0;
    case ClipTrack::Ease::Out:
      return 1 - (1 - t) * (1 - t);
    case ClipTrack::Ease::InOut:
      // Two parabolas that meet at 0.5 when t is 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case ClipTrack::Ease::Back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      // Overshoots the target before settling: t = 0.5 gives about 1.09, while t = 0 gives 0 and t
      // = 1 gives 1.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// Writes to every renderer on the object, not just the first. Alpha alone leaves the other
// channels as they are, and a CanvasGroup responds only to alpha tracks.
void applyColor(GameObject& o, const float* v, bool alpha_only) {
  for (auto& c : o.components()) {
    if (auto* r = dynamic_cast<Renderer*>(c.get())) {
      if (alpha_only) {
        r->color.a = v[0];
      } else {
        r->color = {v[0], v[1], v[2], v[3]};
      }
    } else if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && alpha_only) {
      g->alpha = v[0];
    }
  }
}

}  // namespace

void Clip::sample(GameObject& root, float time) const {
  for (const auto& tr : tracks) {
    if (tr.keys.empty()) continue;
    // Paths are looked up from the root on each sample; a track whose target is not found is
    // skipped and the others still apply.
    GameObject* target = tr.path.empty() ? &root : root.find(tr.path);
    if (!target) continue;
    float v[4];
    const auto& k = tr.keys;
    // Times outside the keys hold the first or last value. This also ensures that the search below
    // has a key on both sides.
    if (time <= k.front().time) {
      std::copy(k.front().v, k.front().v + 4, v);
    } else if (time >= k.back().time) {
      std::copy(k.back().v, k.back().v + 4, v);
    } else {
      // Finds the first key later than time. When keys share a time, the last of them wins: with
      // keys at 0, 1, 1 and 2, time 1 starts from the second key at 1, which gives an instant
      // jump.
      auto it = std::upper_bound(k.begin(), k.end(), time,
                                 [](float t, const Keyframe& kf) { return t < kf.time; });
      const Keyframe& b = *it;
      const Keyframe& a = *(it - 1);
      float span = b.time - a.time;
      float t = span > 0 ? ease(tr.ease, (time - a.time) / span) : 1;
      for (int i = 0; i < 4; ++i) v[i] = lerp(a.v[i], b.v[i], t);
    }
    switch (tr.property) {
      case ClipTrack::Property::Position:
        target->setLocalPosition({v[0], v[1], v[2]});
        break;
      case ClipTrack::Property::Scale:
        target->setLocalScale({v[0], v[1], v[2]});
        break;
      case ClipTrack::Property::Color:
        applyColor(*target, v, false);
        break;
      case ClipTrack::Property::Alpha:
        applyColor(*target, v, true);
        break;
      case ClipTrack::Property::Active:
        // Active is stored as a number, and 0.5 or more switches the object on.
        target->setActive(v[0] >= 0.5f);
        break;
    }
  }
}

std::shared_ptr<Clip> parseClip(const Value& v, Log& log, const std::string& where) {
  auto clip = std::make_shared<Clip>();
  clip->name = v["name"].asString();
  clip->loop = v["loop"].asBool(false);
  float last = 0;
  for (const auto& t : v["tracks"].items()) {
    ClipTrack tr;
    tr.path = t["path"].asString();
    const std::string& prop = t["property"].asString();
    if (prop == "position")
      tr.property = ClipTrack::Property::Position;
    else if (prop == "scale")
      tr.property = ClipTrack::Property::Scale;
    else if (prop == "color")
      tr.property = ClipTrack::Property::Color;
    else if (prop == "alpha")
      tr.property = ClipTrack::Property::Alpha;
    else if (prop == "active")
      tr.property = ClipTrack::Property::Active;
    else {
      // The whole track is dropped, so its keys do not count towards the clip's length either.
      log.warning("clip " + where + ": unknown property \"" + prop + "\"");
      continue;
    }
    const std::string& e = t["ease"].asString();
    // On and off cannot be blended, so active tracks step whatever ease is given.
    if (e == "step" || tr.property == ClipTrack::Property::Active)
      tr.ease = ClipTrack::Ease::Step;
    else if (e == "out")
      tr.ease = ClipTrack::Ease::Out;
    else if (e == "inout")
      tr.ease = ClipTrack::Ease::InOut;
    else if (e == "back")
      tr.ease = ClipTrack::Ease::Back;
    // Each key is a pair of time and value, where the value is an array, a bool or a single
    // number.
    for (const auto& kv : t["keys"].items()) {
      Keyframe kf;
      kf.time = static_cast<float>(kv[0].asNumber());
      const Value& val = kv[1];
      if (val.isArray()) {
        for (size_t i = 0; i < 4 && i < val.size(); ++i)
          kf.v[i] = static_cast<float>(val[i].asNumber());
        // A colour without alpha is opaque and a scale without z keeps depth at 1: [2, 3] gives 2,
        // 3, 1.
        if (tr.property == ClipTrack::Property::Color && val.size() < 4) kf.v[3] = 1;
        if (tr.property == ClipTrack::Property::Scale && val.size() < 3) kf.v[2] = 1;
      } else if (val.isBool()) {
        kf.v[0] = val.asBool() ? 1.f : 0.f;
      } else {
        kf.v[0] = static_cast<float>(val.asNumber());
      }
      tr.keys.push_back(kf);
      last = std::max(last, kf.time);
    }
    // Sampling relies on keys in time order. The stable sort keeps keys with equal times in
    // document order, which decides which one wins there.
    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    clip->tracks.push_back(std::move(tr));
  }
  // Without a length the clip ends at its latest key, or at 0 when there are no keys. A negative
  // or non-finite length falls back to the same value.
  clip->length = static_cast<float>(v["length"].asNumber(last));
  if (!std::isfinite(clip->length) || clip->length < 0) clip->length = last;
  return clip;
}

}  // namespace sorvane
