// The game controller's wiring to the rest of the game: the messages it sends the ad bridges, and
// the state fields the runner reads by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"

namespace sorvane {
namespace {

using test::Game;
using IC = InputCode;

// Stands in for an ad bridge: records each message it takes under its object's name.
struct BridgeProbe : Component {
  // Registers the methods under the names that messages use. Those names are the link to the
  // controller: "CloseRERE" reaches closeRERE through this string, so a change of spelling here
  // would leave the message without a receiver.
  static void describe(ClassBuilder<BridgeProbe>& c) {
    c.method("CloseRERE", &BridgeProbe::closeRERE);
    c.method("init", &BridgeProbe::init);
  }
  void closeRERE() { record("CloseRERE"); }
  void init() { record("init"); }
  // One probe type stands for two bridges, so the object's name goes in front. Without it the log
  // could not tell whose init was called.
  void record(const std::string& what) { calls->push_back(gameObject().name() + "." + what); }
  // Points to the test's own list and is not owned here. It has to be set before the first frame,
  // because record writes through it.
  std::vector<std::string>* calls = nullptr;
};

// A second type is needed because these messages carry a slot number, while those of the other
// bridges carry nothing.
struct RectangleProbe : Component {
  static void describe(ClassBuilder<RectangleProbe>& c) {
    c.method("init", &RectangleProbe::init);
    c.method("hide", &RectangleProbe::hide);
    c.method("destroy", &RectangleProbe::destroy);
  }
  void init(int slot) { record("init", slot); }
  void hide(int slot) { record("hide", slot); }
  void destroy(int slot) { record("destroy", slot); }
  void record(const char* what, int slot) {
    // Writes the slot into the entry, so hiding slot 0 gives "rect.hide(0)" and a message to the
    // wrong slot fails the comparison.
    calls->push_back(std::string("rect.") + what + "(" + std::to_string(slot) + ")");
  }
  // The same list as the other probes use. Sharing it is what makes the order between different
  // bridges visible.
  std::vector<std::string>* calls = nullptr;
};

TEST(MainProcess, TheAdBridgesGetTheirStartAndTrapCloseMessagesInOrder) {
  test::TestWorld tw(test::shippedAssets());
  // The types have to be registered before addComponent can create them by name.
  tw.registry.add<BridgeProbe>("BridgeProbe");
  tw.registry.add<RectangleProbe>("RectangleProbe");
  std::vector<std::string> calls;
  // The objects carry the names under which the controller addresses the bridges, so the probes
  // receive the messages in their place.
  for (const char* name : {"RERECode", "AdMobBannerCode"})
    static_cast<BridgeProbe*>(
        tw->addComponent(*tw->createObject(name), "BridgeProbe", Value::object()))
        ->calls = &calls;
  static_cast<RectangleProbe*>(tw->addComponent(*tw->createObject("AdMobRectangleBannerCode"),
                                                "RectangleProbe", Value::object()))
      ->calls = &calls;
  // The world is put together by hand, without loading the main scene, so the list holds just what
  // this controller sends to these probes.
  GameObject* system = tw->createObject("System");
  auto* input = static_cast<InputCode*>(
      tw->addComponent(*tw->createObject("InputCode", system), "InputCode", Value::object()));
  // The controller is added last, when the bridges and the input object are already in place.
  auto* main = static_cast<MainProcessCode*>(tw->addComponent(
      *tw->createObject("MainProcessCode", system), "MainProcessCode", Value::object()));

  tw.frames(1);
  // Comparing whole lists checks the content, the order and the number of messages at once. A
  // repeated or extra message fails as well as a missing one. The rectangle bridge is started for
  // both of its slots, 0 and 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"RERECode.CloseRERE", "AdMobBannerCode.init",
                                             "rect.init(0)", "rect.init(1)"}));

  // Drops the start messages, so the next comparison sees just those of the closing frame.
  calls.clear();
  main->trap_center_flag = true;
  input->input_status[0] = IC::INPUT_BUTTON_AD_CLOSE;
  tw.frames(1);
  EXPECT_FALSE(main->trap_center_flag);
  // Closing the trap hides and destroys slot 0 and then starts it again, ready for the next time.
  // Slot 1 gets no message.
  EXPECT_EQ(calls, (std::vector<std::string>{"rect.hide(0)", "rect.destroy(0)", "rect.init(0)"}));
}

// Every field of the game controller, the input, the sounds and the quiz deck is in the dump
// under its own name from creation on; a few carry a start value the screens rely on.
TEST(MainProcess, EveryStateFieldIsDumpedByItsName) {
  // Each entry is the class name, a dot and the field name, matched letter for letter. Odd
  // spellings such as "trap_reflesh_count" and "collistion2D" are the real names and must stay as
  // they are. An index in brackets asks for one element, so "data_open[4]" also shows that the
  // array has at least five.
  std::vector<std::string> names = {"MainProcessCode.resourceCode",
                                    "MainProcessCode.openingCode",
                                    "MainProcessCode.introCode",
                                    "MainProcessCode.stageCode",
                                    "MainProcessCode.startCode",
                                    "MainProcessCode.playCode",
                                    "MainProcessCode.successCode",
                                    "MainProcessCode.missCode",
                                    "MainProcessCode.sub_state",
                                    "MainProcessCode.wait_timer",
                                    "MainProcessCode.change_state",
                                    "MainProcessCode.change_state_timer",
                                    "MainProcessCode.change_state_type",
                                    "MainProcessCode.suspend_resume_key",
                                    "MainProcessCode.current_stage",
                                    "MainProcessCode.current_step",
                                    "MainProcessCode.popup_network_error",
                                    "MainProcessCode.popup_review",
                                    "MainProcessCode.popup_qa",
                                    "MainProcessCode.popup_config",
                                    "MainProcessCode.popup_chara_select",
                                    "MainProcessCode.popup_chara_info",
                                    "MainProcessCode.popup_chara_step",
                                    "MainProcessCode.popup_chara_open",
                                    "MainProcessCode.popup_hint_check",
                                    "MainProcessCode.popup_hint_check2",
                                    "MainProcessCode.popup_hint",
                                    "MainProcessCode.popup_tuto_end",
                                    "MainProcessCode.popup_continue",
                                    "MainProcessCode.popup_qa_status",
                                    "MainProcessCode.popup_qa_count",
                                    "MainProcessCode.popup_qa_count_max",
                                    "MainProcessCode.data_is_review",
                                    "MainProcessCode.data_volume",
                                    "MainProcessCode.data_launch_count",
                                    "MainProcessCode.data_review_count",
                                    "MainProcessCode.data_tuto",
                                    "MainProcessCode.data_open[4]",
                                    "MainProcessCode.data_step[4]",
                                    "MainProcessCode.data_step_finish[4]",
                                    "MainProcessCode.trap_flag",
                                    "MainProcessCode.trap_center_flag",
                                    "MainProcessCode.trap_count",
                                    "MainProcessCode.trap_reflesh_count",
                                    "MainProcessCode.interstitial_count",
                                    "MainProcessCode.adg_inits[1]",
                                    "MainProcessCode.max_banner_show_timer",
                                    "MainProcessCode.max_interstitial_dismissed",
                                    "MainProcessCode.max_interstitial_check",
                                    "MainProcessCode.max_reward_dismissed",
                                    "MainProcessCode.max_reward_check",
                                    "InputCode.Camera",
                                    "InputCode.tapPoint2D",
                                    "InputCode.collistion2D",
                                    "InputCode.hit2D",
                                    "InputCode.hitObject2D",
                                    "SoundCode.bgmClip[7]",
                                    "SoundCode.seClip[7]",
                                    "SoundCode.objectSoundBGM",
                                    "SoundCode.objectSoundSE0",
                                    "SoundCode.objectSoundSE1",
                                    "SoundCode.objectSoundSE2",
                                    "SoundCode.objectSoundSE3",
                                    "SoundCode.audioClipBgm[7]",
                                    "SoundCode.audioClipSe[7]",
                                    "DataCode.DictionaryQA",
                                    "DataCode.DATA_QA_MES",
                                    "DataCode.DATA_QA_YES",
                                    "DataCode.DATA_QA_NO"};
  // The popup flags and objects come from the controller's own table, so an entry added there is
  // checked here without a change to the list above.
  for (const auto& p : MainProcessCode::POPUPS) {
    names.push_back(std::string("MainProcessCode.") + p.name);
    names.push_back(std::string("MainProcessCode.") + p.object_name);
  }
  // Neither boot nor a frame follows, so the fields must be in the dump from creation on, and the
  // start values below are those before the first frame.
  Game g;
  // Checks that the name is known, whatever the value. A field that holds 0 passes, and a name
  // missing from the dump does not.
  for (const std::string& name : names) EXPECT_TRUE(g.tw->field(name).has_value()) << name;

  // Here the values count too. The two that start at -1 would fail if they were left at a plain
  // zero.
  const std::pair<const char*, Value> starts[] = {
      {"MainProcessCode.main_state", Value(0)},
      {"MainProcessCode.success_index", Value(-1)},
      {"MainProcessCode.popup_qa_input_str", Value(std::string())},
      {"InputCode.input_status[1]", Value(0)},
      {"InputCode.mode", Value(0)},
      {"SoundCode.bgm_index", Value(-1)},
      {"SoundCode.se_count", Value(0)}};
  // The lookup gives an optional, and an empty one never equals a value, so a missing name fails
  // here as well as a wrong value.
  for (const auto& [name, value] : starts) EXPECT_EQ(g.tw->field(name), value) << name;
}

}  // namespace
}  // namespace sorvane
