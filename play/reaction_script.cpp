/*
 * Turns the parsed reaction document into characters, steps and phases, then answers
 * bounds-checked lookups on them. Loading keeps document order, so a list position becomes the
 * index the lookups take. A phase reads its own actions first, then those of the group it names,
 * so lookups never need the groups. The pointers handed out lead into the stored vectors and hold
 * only until the next load.
 */
#include "play/reaction_script.h"

#include "engine/log.h"
#include "engine/value.h"

namespace sorvane {

namespace {

// Items that are not strings are dropped without a log line and later ones move up, which in
// false_variants shifts letters to other steps.
std::vector<std::string> strings(const Value& v) {
  std::vector<std::string> out;
  for (const Value& s : v.items())
    if (s.isString()) out.push_back(s.asString());
  return out;
}

// A group's actions fill in what the entry itself leaves out.
void readActions(const Value& v, ReactionScript::Phase& p) {
  // The entry is read before its group, so a value already set wins: an entry's 0.5 survives a
  // group's 2.
  if (const Value* d = v.find("duration"); d && d->isNumber() && !p.duration)
    p.duration = static_cast<float>(d->asNumber());
  if (const Value* b = v.find("background"); b && b->isNumber() && !p.background)
    p.background = static_cast<int>(b->asInt());
  if (const Value* m = v.find("music"); m && m->isNumber() && !p.music)
    p.music = static_cast<int>(m->asInt());
  // Sounds add up instead: the group's pairs follow the entry's own, and malformed pairs are
  // skipped.
  for (const Value& s : v["sounds"].items())
    if (s.size() == 2 && s[0].isNumber() && s[1].isNumber())
      p.sounds.emplace_back(static_cast<int>(s[0].asInt()), static_cast<float>(s[1].asNumber()));
  if (v["end"].asBool()) p.end = true;
}

}  // namespace

bool ReactionScript::load(const Value& doc, Log& log) {
  // Cleared before the check, so a bad document leaves no characters rather than the old ones.
  charas_.clear();
  if (!doc.isObject()) {
    log.warning("ReactionScript: the document is not an object; no reactions");
    return false;
  }
  false0_duration_ = static_cast<float>(doc["false0_duration"].asNumber(1.0));
  const Value& groups = doc["groups"];
  bool ok = true;
  for (const Value& cv : doc["charas"].items()) {
    Chara c;
    c.root = cv["root"].asString();
    c.step_groups = static_cast<int>(cv["step_groups"].asInt());
    c.limit_by_step_max = cv["step_group_limit"].asString() == "STEP_MAX";
    c.fatal_duration = static_cast<float>(cv["fatal_duration"].asNumber());
    c.false_objects = strings(cv["false_objects"]);
    c.false_variants = strings(cv["false_variants"]);
    c.false_variant_beyond = cv["false_variant_beyond"].asString();
    for (const Value& sv : cv["steps"].items()) {
      Step s;
      s.pictures = strings(sv["pictures"]);
      for (const Value& pv : sv["phases"].items()) {
        if (!pv.isObject()) {
          // The empty slot keeps later phases at their own numbers.
          s.phases.emplace_back();  // a phase the step does not have
          continue;
        }
        Phase p;
        p.on = strings(pv["on"]);
        readActions(pv, p);
        if (const Value* g = pv.find("group")) {
          const Value* actions = groups.find(g->asString());
          if (actions) {
            readActions(*actions, p);
          } else {
            log.warning("ReactionScript: " + c.root + " names no known group \"" + g->asString() +
                        "\"");
            // Loading goes on, and the phase is kept with its own actions.
            ok = false;
          }
        }
        s.phases.push_back(std::move(p));
      }
      c.steps.push_back(std::move(s));
    }
    charas_.push_back(std::move(c));
  }
  return ok;
}

const ReactionScript::Chara* ReactionScript::chara(int c) const {
  if (c < 0 || c >= charaCount()) return nullptr;
  return &charas_[static_cast<size_t>(c)];
}

const ReactionScript::Phase* ReactionScript::phase(int c, int s, int p) const {
  const Chara* ch = chara(c);
  if (!ch || s < 0 || s >= static_cast<int>(ch->steps.size())) return nullptr;
  const Step& st = ch->steps[static_cast<size_t>(s)];
  if (p < 0 || p >= static_cast<int>(st.phases.size())) return nullptr;
  const auto& entry = st.phases[static_cast<size_t>(p)];
  return entry ? &*entry : nullptr;
}

std::string ReactionScript::falseObject(int c, int s, int kind) const {
  const Chara* ch = chara(c);
  if (!ch) return std::string();
  std::string name = "False" + std::to_string(kind);
  if (ch->false_variants.empty()) return name;
  const int n = static_cast<int>(ch->false_variants.size());
  if (s < 0) return name + ch->false_variants.front();
  // With variants A and B, kind 1 gives False1B at step 1; from step 2 the beyond letter is used.
  return name + (s < n ? ch->false_variants[static_cast<size_t>(s)] : ch->false_variant_beyond);
}

}  // namespace sorvane
