// The one routine that shows a character's reaction: it switches the pictures of the current
// character and step as the reaction script says, and starts the phase's background, music and
// sound effects.
#include "data/data_code.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "play/play_code.h"
#include "sound/sound_code.h"

namespace sorvane {

void PlayCode::setCharaObj(const std::string& str, bool flag) {
  setActiveAt("anim/base/charas/" + str, flag);
}

void PlayCode::setCharaAnim(const std::string& result, int type) {
  MainProcessCode* m = main();
  if (!m) return;
  const int c = m->current_stage;
  const int s = m->current_step;
  world().log().info("########## call set chara anim...:" + std::to_string(type));
  chara_anim_type = type;
  chara_anim_timer = 0;

  for (int i = 0; i < script_.charaCount(); ++i) setCharaObj("Chara" + std::to_string(i), false);
  setCharaObj("Chara" + std::to_string(c), true);
  const ReactionScript::Chara* ch = script_.chara(c);
  if (!ch) return;
  const std::string root = ch->root + "/";
  for (int i = 0; i < ch->step_groups; ++i) setCharaObj(root + "Step" + std::to_string(i), false);
  for (const std::string& f : ch->false_objects) setCharaObj(root + f, false);

  if (result == "false0" || result == "false1") {
    const int kind = result == "false0" ? 0 : 1;
    setCharaObj(root + script_.falseObject(c, s, kind), true);
    chara_anim_timer = kind == 0 ? script_.false0Duration() : ch->fatal_duration;
    return;
  }
  if (result != "null") return;

  const int limit = ch->limit_by_step_max ? stepMax() : ch->step_groups;
  if (s < 0 || s >= limit) return;
  const std::string step = root + "Step" + std::to_string(s);
  setCharaObj(step, true);
  if (type == 0) expectStepPictures(root, *ch, s, limit);
  const ReactionScript::Phase* p = script_.phase(c, s, type);
  if (!p) return;  // the step shows its pictures as they were, untimed

  for (const std::string& pic : ch->steps[static_cast<size_t>(s)].pictures) {
    bool on = false;
    for (const std::string& o : p->on) on = on || o == pic;
    setCharaObj(step + "/" + pic, on);
  }
  if (p->duration) chara_anim_timer = *p->duration;
  if (p->background) setBG(*p->background);
  if (p->music)
    if (SoundCode* snd = sound(); snd && snd->checkBGM() != *p->music)
      snd->playBGM(*p->music, true);
  for (const auto& [effect, delay] : p->sounds)
    if (effect >= 1 && effect <= 3) invoke("invoke_se" + std::to_string(effect), delay);
  if (p->end) chara_anim_type = CHARA_ANIM_LAST;
}

// A window reads ahead what the step's reaction may switch on (its pictures, the other
// backgrounds), so a phase that changes them does not decode a large picture in its first frame;
// and the next step's, whose first phase shows them in the frame it begins.
void PlayCode::expectStepPictures(const std::string& root, const ReactionScript::Chara& ch, int s,
                                  int limit) {
  std::vector<std::string> names;
  auto add = [&](const std::string& path) {
    GameObject* o = objectAt(path);
    const Sprite* sprite = o ? o->getComponent<Sprite>() : nullptr;
    if (sprite && !sprite->image.empty()) names.push_back(sprite->image);
  };
  for (int n = 0; n < 3; ++n) add("anim/base/bg" + std::to_string(n));
  for (int k = s; k <= s + 1 && k < limit && k < static_cast<int>(ch.steps.size()); ++k)
    for (const std::string& pic : ch.steps[static_cast<size_t>(k)].pictures)
      add("anim/base/charas/" + root + "Step" + std::to_string(k) + "/" + pic);
  world().expectPictures(std::move(names));
}

void PlayCode::invoke_se1() {
  if (SoundCode* s = sound()) s->playSE(1, true);
}

void PlayCode::invoke_se2() {
  if (SoundCode* s = sound()) s->playSE(2, true);
}

void PlayCode::invoke_se3() {
  if (SoundCode* s = sound()) s->playSE(3, true);
}

}  // namespace sorvane
