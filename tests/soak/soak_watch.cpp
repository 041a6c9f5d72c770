/*
 * Holds the running game against the soak's rules and records a fault for a breach, without
 * stopping the run. afterFrame turns the world's clock into dt and hands it to the timed checks.
 * Those add dt to a timer while a bad condition lasts, clear it when the condition ends, and set
 * it to minus infinity after a report so one stall is not reported on every frame. The save checks
 * compare memory, store and, at intervals, the file. When a world is replaced, afterRelaunch must
 * run before the next afterFrame, because the clock and frame count belong to one world.
 */
#include "soak/soak_watch.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/store.h"
#include "engine/url.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "play/play_code.h"
#include "scenes/miss_code.h"
#include "scenes/stage_code.h"
#include "sdk/ad_mediation_sdk.h"

namespace sorvane {

namespace {

using MPC = MainProcessCode;

constexpr int kReactionSubState = 1;
constexpr double kJudgeToFirstPhase = 0.6;  // the 0.5 s and 0.1 s before the first phase
constexpr double kOpenEndedLimit = 30.0;    // a script without an end: report it at some point
constexpr double kTimeScaleGrace = 1.0;     // seconds a raised time scale may outlast the skip
constexpr size_t kStoreFileCap = 1u << 20;  // the store file is a few hundred bytes

// Callers use this to tell a game held up by a popup from one that is stuck. The two step flags
// belong to the play scene, so they count only in STATE_PLAY; play may be null.
bool anyPopup(const MPC& m, const PlayCode* play) {
  const bool step_popup =
      play && m.main_state == MPC::STATE_PLAY && (play->popupStepSuccess || play->popupStepMiss);
  return m.popup_network_error || m.popup_review || m.popup_qa || m.popup_config ||
         m.popup_chara_select || m.popup_chara_info || m.popup_chara_step || m.popup_chara_open ||
         m.popup_hint_check || m.popup_hint_check2 || m.popup_hint || m.popup_tuto_end ||
         m.popup_continue || m.trap_center_flag || step_popup;
}

// An ad's creative opens the advertiser, never the game's next screen; every other control may.
bool controlOnScreen(const World& world) {
  // Without a camera no collider can be placed on the screen, so nothing counts as tappable.
  const Camera* cam = world.mainCamera();
  if (!cam) return false;
  const Vec2 screen = world.screenSize();
  for (Collider2D* c : activeCollidersInDrawOrder(world)) {
    if (c->gameObject().name() == "AdSdkCreative") continue;
    const Vec2 s = cam->worldToScreen(c->worldCenter(), screen);
    // The centre decides, edges included: a wide collider centred at x = -1 does not count, even
    // if part of it is visible.
    if (s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y) return true;
  }
  return false;
}

std::string where(const MPC& m) {
  return "main_state " + std::to_string(m.main_state) + " sub_state " +
         std::to_string(m.sub_state) + " stage " + std::to_string(m.current_stage) + " step " +
         std::to_string(m.current_step);
}

// The play scene's own flags and the controls on screen, topmost last: what a stall report needs.
std::string scene(const World& world) {
  std::string out;
  if (auto* p = world.findComponent<PlayCode>())
    out += "note_mode " + std::to_string(p->note_mode) + " page " + std::to_string(p->page) +
           " step popups " + std::to_string(p->popupStepSuccess) +
           std::to_string(p->popupStepMiss) + " reward_wait " + std::to_string(p->reward_wait) +
           " timer " + std::to_string(p->timer) + "; ";
  out += "controls:";
  const Camera* cam = world.mainCamera();
  const Vec2 screen = world.screenSize();
  for (Collider2D* c : activeCollidersInDrawOrder(world)) {
    // With no camera the point becomes (-1, -1), which fails the test below, so the list stays
    // empty. Unlike controlOnScreen, this list keeps ad creatives, which helps to explain a stall.
    const Vec2 s = cam ? cam->worldToScreen(c->worldCenter(), screen) : Vec2{-1, -1};
    if (s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y)
      out += " " + c->gameObject().path();
  }
  return out;
}

}  // namespace

int SoakWatch::count(const std::string& kind) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Fault& f : faults_) n += f.kind == kind;
  return n;
}

// Every fault is stored, so the final verdict sees it, but stderr shows only the first three with
// the same kind and text. A text that contains a changing number counts as new each time.
void SoakWatch::fault(uint64_t frame, const std::string& kind, const std::string& what) {
  faults_.push_back({frame, kind, what});
  if (reported_[kind + what]++ < 3)
    std::cerr << "soak: frame " << frame << ": " << kind << ": " << what << std::endl;
}

void SoakWatch::afterRelaunch(World& world, const SaveSet& before) {
  // A negative time makes the next afterFrame use dt 0, instead of subtracting the old world's
  // clock from the new one's.
  last_time_ = -1;
  in_reaction_ = false;
  screen_idle_ = reward_idle_ = odd_scale_ = 0;
  last_main_state_ = last_sub_state_ = -1;
  frames_in_world_ = 0;
  urls_seen_ = 0;
  auto* main = world.findComponent<MPC>();
  // Faults found here carry frame 0, since no frame of the new world has been checked yet.
  if (!main) return fault(0, "save", "no game controller after a relaunch");
  const SaveSet loaded = SaveSet::fromController(*main);
  for (const std::string& d : loaded.differences(before))
    fault(0, "save", "lost across a relaunch: " + d);
  // differences() leaves launch counts out, so they are tested here: a stored count of 7 must load
  // as 8. The rule applies only when the store held check 1.
  if (before.check == 1 && loaded.launch_count != before.launch_count + 1)
    fault(0, "save",
          "launch count " + std::to_string(loaded.launch_count) + " after " +
              std::to_string(before.launch_count));
}

void SoakWatch::afterFrame(World& world, const HeadlessPlatform& platform, uint64_t frame) {
  // Counted before the checks run, so checkSave sees 1 on a world's first frame.
  ++frames_in_world_;
  const double now = world.time().time;
  const double dt = last_time_ < 0 ? 0 : now - last_time_;
  last_time_ = now;

  // The index outlives the call, so an address is judged once and not again on each later frame.
  for (; urls_seen_ < platform.opened_urls.size(); ++urls_seen_) {
    const std::string& url = platform.opened_urls[urls_seen_];
    if (!isOpenableUrl(url)) fault(frame, "url", "opened \"" + url + "\"");
  }
  checkSave(world, frame);
  checkReaction(world, frame, dt);
  checkScreen(world, frame, dt);
  checkRewardWait(world, frame, dt);
  checkTimeScale(world, frame, dt);
  checkProgress(world, frame, dt);
  tally(world);
}

void SoakWatch::checkSave(World& world, uint64_t frame) {
  auto* main = world.findComponent<MPC>();
  if (!main) return;
  const SaveSet stored = SaveSet::fromStore(world.store());
  for (const std::string& p : stored.problems(step_max_)) fault(frame, "save", p);
  // Every change is saved in the frame it is made, so a kill at any frame end loses nothing.
  const SaveSet memory = SaveSet::fromController(*main);
  // Memory is compared with the store first and the file with the store further down, so the fault
  // text tells which of the two steps went wrong.
  for (const std::string& d : memory.differences(stored))
    fault(frame, "save", "changed but not saved (" + where(*main) + "): " + d);
  if (memory.launch_count != stored.launch_count) fault(frame, "save", "launch count not saved");
  if (world.store().dirty()) fault(frame, "save", "the store was not committed at frame end");

  // Reads the file on frames 1, 301, 601 and so on of a world. As the count restarts with a
  // relaunch, the first frame after one is covered too.
  if (frames_in_world_ % DISK_CHECK_INTERVAL != 1) return;
  std::ifstream in(world.store().path(), std::ios::binary);
  if (!in) return fault(frame, "save", "no store file at " + world.store().path());
  std::string text(kStoreFileCap, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early; gcount() still gives the bytes received,
  // and the unused tail must go before parsing.
  text.resize(static_cast<size_t>(in.gcount()));
  std::map<std::string, std::variant<int, float>, std::less<>> values;
  if (!KeyValueStore::parse(text, values))
    return fault(frame, "save", "the store file is not one complete set");
  const SaveSet disk = SaveSet::fromValues(values);
  for (const std::string& d : disk.differences(stored))
    fault(frame, "save", "the file differs from the store: " + d);
}

// Adds up the phases until one is marked as the end: two phases of 1 s and 2.5 s give 0.6 + 1 +
// 2.5 = 4.1 s. A wrong choice gets only the 0.6 s lead-in, because the reaction must have moved on
// by then.
double SoakWatch::reactionLimit(World& world) const {
  auto* main = world.findComponent<MPC>();
  auto* play = world.findComponent<PlayCode>();
  if (!main || !play) return -1;
  if (!play->success) return kJudgeToFirstPhase;  // the false reaction starts after 0.6 s
  double total = kJudgeToFirstPhase;
  // Phases are asked for from 1 up; the bound keeps a script with no end mark from looping for
  // ever and makes it count as open-ended.
  for (int p = 1; p < 64; ++p) {
    const ReactionScript::Phase* phase =
        play->script().phase(main->current_stage, main->current_step, p);
    // Tested before the end mark, so a last phase without a duration also makes the script
    // open-ended.
    if (!phase || !phase->duration) return -1;
    total += *phase->duration;
    if (phase->end) return total;
  }
  return -1;
}

void SoakWatch::checkReaction(World& world, uint64_t frame, double dt) {
  auto* main = world.findComponent<MPC>();
  auto* play = world.findComponent<PlayCode>();
  if (!main || !play) return;
  const bool now_in = main->main_state == MPC::STATE_PLAY && main->sub_state == kReactionSubState;
  if (!now_in) {
    // Forgetting the reaction on the way out lets the next one start with a fresh clock and limit.
    in_reaction_ = false;
    return;
  }
  // The limit is worked out once, on entry, from the choice and step of that moment. This frame's
  // dt is not counted.
  if (!in_reaction_) {
    in_reaction_ = true;
    reaction_time_ = 0;
    reaction_limit_ = reactionLimit(world);
    return;  // the frame that judged the choice
  }
  // Only frames in which the main loop gave the scene its step count.
  const bool scene_had_frame = main->change_state == 0 && main->wait_timer == 0 &&
                               !anyPopup(*main, play) && !play->reward_wait && play->note_mode == 0;
  // Popups, scene changes and reward waits hold the clock, so a long pause does not look like an
  // overrun.
  if (scene_had_frame) reaction_time_ += dt;
  // A 4.1 s script is reported after 5.1 s, an open-ended one after 31 s.
  const double limit = (reaction_limit_ < 0 ? kOpenEndedLimit : reaction_limit_) + REACTION_MARGIN;
  if (reaction_time_ > limit) {
    fault(frame, "stall",
          "the reaction has run " + std::to_string(reaction_time_) + " s, its script " +
              (reaction_limit_ < 0 ? std::string("has no end")
                                   : "lasts " + std::to_string(reaction_limit_) + " s") +
              " (" + where(*main) + ", success " + std::to_string(play->success) +
              ", chara_anim_type " + std::to_string(play->chara_anim_type) + ")");
    // Adding dt to minus infinity leaves it there, so the limit cannot be passed again until the
    // next entry sets the clock to 0.
    reaction_time_ = -std::numeric_limits<double>::infinity();  // once per reaction
  }
}

void SoakWatch::checkScreen(World& world, uint64_t frame, double dt) {
  auto* main = world.findComponent<MPC>();
  if (!main) return;
  // A transfer in flight is something coming: it ends by its time-out at the latest.
  const bool pending = main->change_state != 0 || main->wait_timer != 0 || world.http().busy();
  // The idle time must be unbroken: one frame with any of these starts it again. The walk over the
  // colliders comes last, so it is skipped when a cheaper test already answers.
  if (pending || anyPopup(*main, world.findComponent<PlayCode>()) || controlOnScreen(world)) {
    screen_idle_ = 0;
    return;
  }
  screen_idle_ += dt;
  if (screen_idle_ > SCREEN_WAIT_LIMIT) {
    fault(frame, "stall",
          "no popup, no pending change and nothing to tap for " +
              std::to_string(SCREEN_WAIT_LIMIT) + " s (" + where(*main) + ")");
    screen_idle_ = -std::numeric_limits<double>::infinity();  // once until something changes
  }
}

void SoakWatch::checkRewardWait(World& world, uint64_t frame, double dt) {
  auto* main = world.findComponent<MPC>();
  if (!main) return;
  // Three scenes have a wait flag of their own; the main state picks the one that counts, so a
  // flag in a scene that is not current is ignored.
  bool waiting = false;
  if (auto* p = world.findComponent<PlayCode>(); p && main->main_state == MPC::STATE_PLAY)
    waiting = p->reward_wait;
  if (auto* s = world.findComponent<StageCode>(); s && main->main_state == MPC::STATE_STAGE)
    waiting = s->reward_wait;
  if (auto* s = world.findComponent<MissCode>(); s && main->main_state == MPC::STATE_MISS)
    waiting = s->reward_wait;
  auto* sdk = world.findComponent<MediationSdk>();
  const bool showing = sdk && !sdk->showing().empty();
  // Time after max_reward_dismissed is set does not count either, which gives the scene room to
  // end its wait.
  if (!waiting || showing || main->max_reward_dismissed) {
    reward_idle_ = 0;
    return;
  }
  reward_idle_ += dt;
  if (reward_idle_ > SCREEN_WAIT_LIMIT) {
    fault(frame, "stall", "waiting for a video that is not showing (" + where(*main) + ")");
    reward_idle_ = -std::numeric_limits<double>::infinity();
  }
}

void SoakWatch::checkTimeScale(World& world, uint64_t frame, double dt) {
  auto* main = world.findComponent<MPC>();
  if (!main) return;
  const bool skipping = main->main_state == MPC::STATE_PLAY && main->sub_state == kReactionSubState;
  // Any scale other than exactly 1 counts, lowered as well as raised. Outside the reaction it has
  // the grace period to return to 1.
  if (world.time().timeScale == 1.0f || skipping) {
    odd_scale_ = 0;
    return;
  }
  odd_scale_ += dt;
  if (odd_scale_ > kTimeScaleGrace) {
    fault(frame, "stall",
          "time scale " + std::to_string(world.time().timeScale) + " outside a reaction (" +
              where(*main) + ")");
    odd_scale_ = -std::numeric_limits<double>::infinity();
  }
}

// How far the game has gone on: the main state, and within play the step and its sub-states.
// Popups, the quiz and ads that come and go do not count: a screen whose way on is dead is stuck
// however much else it shows. Taps at random move on long before the limit.
void SoakWatch::checkProgress(World& world, uint64_t frame, double dt) {
  auto* m = world.findComponent<MPC>();
  if (!m) return;
  std::ostringstream out;
  // The signature is plain text, compared whole. In play, sub-state 0, step 2, note_mode 0, page 1
  // and no flags set add "/0/2/01000".
  out << m->main_state << "/" << m->change_state;
  if (auto* p = world.findComponent<PlayCode>(); p && m->main_state == MPC::STATE_PLAY)
    out << "/" << m->sub_state << "/" << m->current_step << "/" << p->note_mode << p->page
        << p->popupStepSuccess << p->popupStepMiss << p->reward_wait;
  const std::string sig = out.str();
  // While the server is faulty or down, the loading state cannot be expected to move, so the clock
  // is held at 0. Other states get no such allowance.
  const bool waits_for_network = m->main_state == MPC::STATE_RESOURCE && !network_healthy_;
  if (sig != last_signature_ || waits_for_network) {
    last_signature_ = sig;
    unchanged_ = 0;
    return;
  }
  unchanged_ += dt;
  if (unchanged_ > NO_PROGRESS_LIMIT) {
    fault(frame, "stall",
          "nothing has changed for " + std::to_string(NO_PROGRESS_LIMIT) + " s of taps (" +
              where(*m) + "; " + scene(world) + ")");
    unchanged_ = -std::numeric_limits<double>::infinity();
  }
}

void SoakWatch::tally(World& world) {
  auto* main = world.findComponent<MPC>();
  if (!main) return;
  ++visits_["frames in state " + std::to_string(main->main_state)];
  // Counts entries, not frames: a clear that stays up for 100 frames adds one. After a relaunch
  // the last state is -1, so the first state seen counts as entered.
  if (main->main_state != last_main_state_) {
    if (main->main_state == MPC::STATE_SUCCESS) ++visits_["clears"];
    if (main->main_state == MPC::STATE_MISS) ++visits_["game overs"];
    if (main->main_state == MPC::STATE_PLAY) ++visits_["plays"];
  }
  if (main->main_state == MPC::STATE_PLAY && main->sub_state != last_sub_state_ &&
      main->sub_state == 6)
    ++visits_["steps passed"];
  for (size_t i = 0; i < main->data_step_finish.size(); ++i) {
    // A high-water mark for the whole run, kept across relaunches. The lookup creates the entry,
    // so a character with no finished step is still reported, as 0.
    long& best = visits_["furthest step of " + std::to_string(i)];
    best = std::max<long>(best, main->data_step_finish[i]);
  }
  // Must stay last: the tests above need the previous frame's values.
  last_main_state_ = main->main_state;
  last_sub_state_ = main->sub_state;
}

}  // namespace sorvane
