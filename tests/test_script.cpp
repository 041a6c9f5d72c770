// The runner's script language: parsing (with the reasons for refusals) and running over the
// test scene, where taps, clips, delayed calls, routines, messages and the store meet.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/script.h"
#include "engine/store.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

TEST(ScriptParse, ReadsEveryKindOfLine) {
  auto p = parseScript(
      "# comment\n\nframes 3\nwait 0.5\ntap INPUT_BUTTON_OK\ntap? Maybe There\n"
      "touch down 10 20\ntouch hold\nuntil A.b >= 2 within 3\nexpect A.s == \"x y\"\n"
      "expect-log some text here\nif A.b != false then tap X\ndump\nscreenshot s1\nads fill\n");
  ASSERT_EQ(p.error_line, 0) << p.error;
  ASSERT_EQ(p.commands.size(), 13u);
  // The comment and the blank line yield no command, so frames is command 0. Durations are held in
  // frames at 60 a second: wait 0.5 becomes 30, and the limit in "within 3" becomes 180.
  EXPECT_EQ(p.commands[0].number, 3);
  EXPECT_EQ(p.commands[1].number, 30);
  // The target of a tap is the rest of the line, spaces included, so a name of two words needs no
  // quotes.
  EXPECT_EQ(p.commands[3].text, "Maybe There");
  EXPECT_EQ(p.commands[6].number, 180);
  EXPECT_EQ(p.commands[7].condition->value.asString(), "x y");
  EXPECT_EQ(p.commands[8].text, "some text here");
  EXPECT_EQ(p.commands[9].then->verb, "tap");
  EXPECT_EQ(p.commands[9].line, 12);
}

TEST(ScriptParse, RefusesBadLinesWithTheLineAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"frames", "frames takes 1 argument"},
      {"frames -1", "is not a count"},
      {"wait soon", "is not a count"},
      {"touch down 1", "touch takes 3 arguments"},
      {"touch wiggle", "touch needs down, move, up or hold"},
      {"touch-px up 1 y", "touch-px coordinates must be numbers"},
      {"tap-px 1", "tap-px takes 2 arguments"},
      {"expect A.b ~ 1", "unknown operator"},
      {"expect A.b == ", "missing value"},
      {"expect A.b == maybe", "is not a number"},
      {"expect A.b == \"open", "unterminated string"},
      {"until A.b == 1 for 3", "expected \"within SECONDS\""},
      {"if A.b == 1 tap X", "expected \"then LINE\""},
      {"if A.b == 1 then frames x", "is not a count"},
      {"dump now", "dump takes 0 arguments"},
  };
  for (const auto& c : cases) {
    // A valid first line goes ahead of the bad one, so error_line must be 2. A parser that stopped
    // counting, or reported the first line, would fail here; 0 would mean that the script was
    // accepted.
    auto p = parseScript(std::string("frames 1\n") + c.line + "\n");
    EXPECT_EQ(p.error_line, 2) << c.line;
    EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.line << " -> " << p.error;
  }
}

// A probe on the test scene's button: a tap starts a routine, which sends a message, which
// schedules a delayed call, which writes the store.
class Probe : public Component {
 public:
  // Scripts read the fields as "Probe.taps" and so on, while sendMessage() and invoke() name the
  // two methods by string. The names given here must match those strings and the scripts below.
  static void describe(ClassBuilder<Probe>& c) {
    c.method("answer", &Probe::answer).method("invokeSave", &Probe::invokeSave);
    c.field("taps", &Probe::taps).field("answers", &Probe::answers).field("saved", &Probe::saved);
    c.field("label", &Probe::label).field("hits", &Probe::hits);
  }
  // Continues the count from the store, so a Probe made after a restart picks up where the last
  // one stopped. Without a stored value the tests expect 0.
  void start() override { saved = world().store().getInt("saved"); }
  // A touch lifted anywhere on the screen adds to taps and starts a routine; hits grows only when
  // the point, taken through the camera into the world, lies on this object's own collider. A tap
  // at a far corner therefore raises taps but not hits.
  void update() override {
    auto& in = world().input();
    if (in.touchCount() && in.getTouch(0).phase == TouchPhase::Ended) {
      ++taps;
      startRoutine(later());
      const Camera* cam = world().mainCamera();
      const Vec2 at = in.getTouch(0).position;
      if (cam && overlapPoint(world(), cam->screenToWorld(at, world().screenSize())) ==
                     gameObject().getComponent<Collider2D>())
        ++hits;  // lifted over the button itself
    }
  }
  // The quarter second of waiting leaves a gap in which taps is already 1 and answers still 0,
  // which the restart test checks.
  Routine later() {
    co_await WaitSeconds{0.25};
    world().sendMessage("Button", "answer", 42);
  }
  // The save comes another 0.1 s later, so about 0.35 s pass between a tap and the stored value.
  // Two taps give two answers, 84 in total, and two saves.
  void answer(int v) {
    answers += v;
    invoke("invokeSave", 0.1);
  }
  void invokeSave() {
    // The increment comes before the write, so the store and the field hold the same number: from
    // 0, both become 1.
    world().store().setInt("saved", ++saved);
    label = "saved " + std::to_string(saved);
  }
  int taps = 0, answers = 0, saved = 0, hits = 0;
  std::string label = "none";
};

struct RunnerTest : ::testing::Test {
  // Must come before load(), which adds the component by this name. The registration belongs to
  // the test world and outlasts tw.restart(), so it is done once.
  RunnerTest() { tw.registry.add<Probe>("Probe"); }
  // Has to be called again after a restart, since the Probe is added by code and is not part of
  // the scene. A failed ASSERT here leaves load() but not the test that called it.
  void load() {
    ASSERT_TRUE(tw->loadScene("Scenes/Test"));
    tw->addComponent(*tw->find("Stage/Button"), "Probe", Value::object());
  }
  // Runs a script to its end; returns the runner's error ("" when it passed).
  std::string run(const std::string& text, std::vector<std::string>* printed = nullptr) {
    auto p = parseScript(text);
    if (p.error_line) return "parse: " + p.error;
    ScriptHooks hooks;
    hooks.print = [&](const std::string& l) {
      if (printed) printed->push_back(l);
    };
    ScriptRunner r(p.commands, *tw, hooks);
    // The runner advances first and the world steps after, so a script that finishes or fails does
    // so without a further frame. The guard ends a script that never finishes after 100000 steps,
    // instead of hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
      auto s = r.advance();
      if (s == ScriptRunner::Status::Failed) return r.error();
      if (s == ScriptRunner::Status::Finished) return "";
      tw->step();
    }
    return "runaway";
  }
  test::TestWorld tw;
};

TEST_F(RunnerTest, TapClipDelayedCallRoutineMessageAndStoreAcrossARestart) {
  load();
  std::vector<std::string> printed;
  EXPECT_EQ(run("frames 1\n"
                "expect-active Stage/Blinker/light\n"
                "tap Button\n"
                "expect Probe.taps == 1\n"
                "expect Probe.answers == 0\n"
                "until Probe.answers == 42 within 1\n"
                "until Probe.saved == 1 within 1\n"
                "expect Probe.label == \"saved 1\"\n"
                "wait 0.5\n"
                "expect-inactive Stage/Blinker/light\n"
                "dump\n",
                &printed),
            "");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find("\"Probe.saved\":1"), std::string::npos);
  // The new Probe starts with saved at 0 and nothing has been tapped yet, so the 1 expected below
  // can come only from the store. The next tap then makes it 2.
  tw.restart();
  load();
  EXPECT_EQ(run("frames 1\nexpect Probe.saved == 1\ntap Button\nuntil Probe.saved == 2 within 2\n"),
            "");
}

TEST_F(RunnerTest, FailuresNameTheLine) {
  load();
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"frames 2\nexpect Probe.taps == 5\n",
       "line 2: expect failed: Probe.taps is 0, expected == 5"},
      {"until Probe.taps > 0 within 0.1\n", "line 1: until timed out"},
      {"expect Nope.x == 1\n", "no field Nope.x"},
      {"tap Nobody\n", "line 1: no active collider \"Nobody\" on screen"},
      {"expect-log never said\n", "line 1: no log line contains \"never said\""},
      {"expect-active Stage/Missing\n", "line 1: no object Stage/Missing"},
      {"expect-inactive Stage/Button\n", "line 1: Stage/Button is active"},
      {"frobnicate\n", "line 1: unknown command \"frobnicate\""},
      {"expect Probe.label > 3\n", "not comparable"},
  };
  // The scripts share one loaded world. None of them lifts a touch, so taps stays 0 throughout, as
  // the first message expects.
  for (const auto& c : cases) {
    std::string err = run(c.script);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.script << " -> " << err;
  }
}

TEST_F(RunnerTest, OptionalTapConditionalsVerbsAndQuit) {
  load();
  std::vector<std::string> verb_args;
  // A verb's handler gets the words after the verb and returns an empty string for success, or the
  // reason with which the runner fails the line.
  tw->registerVerb("ads", [&](const std::vector<std::string>& a) {
    verb_args = a;
    return a.size() == 1 ? std::string() : std::string("ads takes one word");
  });
  // The first condition holds and its tap makes taps 1, so the second is false and the tap on
  // Nobody, which would fail, is skipped. The quit ends the script as passed before the impossible
  // 99 is checked.
  EXPECT_EQ(
      run("tap? Nobody\nif Probe.taps == 0 then tap Button\nif Probe.taps == 0 then tap Nobody\n"
          "expect Probe.taps == 1\nads nofill\nquit\nexpect Probe.taps == 99\n"),
      "");
  EXPECT_EQ(verb_args, (std::vector<std::string>{"nofill"}));
  EXPECT_TRUE(tw->quitting());
  EXPECT_NE(run("ads\n").find("ads takes one word"), std::string::npos);
}

TEST_F(RunnerTest, BackIsTheSystemsBackAndLeavingIsAField) {
  load();
  EXPECT_EQ(run("back\nexpect Engine.leave_asked == false\n"), "");
  // The script's back request is still waiting after the run and does not set leave_asked; that
  // field turns true after leave().
  EXPECT_TRUE(tw->input().takeBack());  // no game here takes it
  tw->input().leave();
  EXPECT_EQ(run("expect Engine.leave_asked == true\n"), "");
  EXPECT_NE(run("back now\n"), "");  // it takes no words
}

// Scripts give points in game units (540x960) fitted into whatever screen there is; the -px verbs
// take the screen's own pixels. The button's centre is at world (0, 2): (270, 288) in game units.
TEST_F(RunnerTest, TouchesAndTapsByPointInGameUnitsOrPixels) {
  // On 1179x2096 one game unit is 1179 / 540 = 2.18333 pixels, so the button's centre (270, 288)
  // lies at pixel (589.5, 628.8), the point of the last case.
  struct Case {
    Vec2 screen;
    const char* script;
    int hits;
  } cases[] = {
      {{540, 960}, "touch down 270 288\ntouch hold\ntouch move 275 290\ntouch up 275 290\n", 1},
      {{1179, 2096}, "touch down 270 288\ntouch hold\ntouch move 275 290\ntouch up 275 290\n", 1},
      {{1179, 2096}, "tap 270 288\nif Probe.taps == 1 then tap 270 288\n", 2},
      {{1080, 1920}, "tap 270 288\ntap 20 20\n", 1},
      {{540, 960}, "touch-px down 270 288\ntouch-px up 270 288\ntap-px 270 288\n", 2},
      // On a larger screen the same pixels are above the button.
      {{1179, 2096}, "touch-px down 270 288\ntouch-px up 270 288\ntap-px 270 288\n", 0},
      {{1179, 2096}, "tap-px 589.5 628.8\n", 1},
  };
  for (const Case& c : cases) {
    tw.platform.setScreenSize(c.screen);
    // A fresh world for each case puts hits and taps back to 0 and starts with the new screen
    // size.
    tw.restart();
    load();
    // The added frame gives Probe::update() a chance to see a touch lifted by the script's last
    // line before hits is compared.
    EXPECT_EQ(run(std::string(c.script) +
                  "frames 1\nexpect Probe.hits == " + std::to_string(c.hits) + "\n"),
              "")
        << c.screen.x << "x" << c.screen.y << ": " << c.script;
  }
}

}  // namespace
}  // namespace sorvane
