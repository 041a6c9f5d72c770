// The world: paths, deferred destroy, hooks and the frame order, templates, messages.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

// Records every hook into a shared trace so tests can read the order back.
class Recorder : public Component {
 public:
  // Registers the names that sendMessage, invoke and field look up at run time. ping, poke and
  // flag cover the three argument shapes the tests send: none, int and bool.
  static void describe(ClassBuilder<Recorder>& c) {
    c.method("ping", &Recorder::ping)
        .method("poke", &Recorder::poke)
        .method("flag", &Recorder::flag);
    c.method("invokeLater", &Recorder::invokeLater);
    c.field("count", &Recorder::count).field("values", &Recorder::values);
  }
  void configure(const Value& s) override { tag = s["tag"].asString("r"); }
  void awake() override { log("awake"); }
  void start() override { log("start"); }
  // on_update lets a test run code in the middle of the frame's update walk, where creating and
  // destroying objects is most delicate.
  void update() override {
    log("update");
    if (on_update) on_update(*this);
  }
  void lateUpdate() override { log("late"); }
  void onDestroy() override { log("destroy"); }
  void onPause(bool p) override { log(p ? "pause" : "resume"); }
  void ping() { log("ping"), ++count; }
  void poke(int v) { values.push_back(v); }
  void flag(bool b) { log(b ? "flag:true" : "flag:false"); }
  void invokeLater() { log("invokeLater"); }
  // trace is null until WorldTest::add sets it, after addComponent has returned, so a hook that
  // runs before then leaves no entry.
  void log(const std::string& what) {
    if (trace) trace->push_back(tag + ":" + what);
  }
  std::string tag;
  int count = 0;
  // Tests rely on these two starting elements: values[1] reads as 2, and a dropped poke leaves the
  // size at 2.
  std::vector<int> values{1, 2};
  std::vector<std::string>* trace = nullptr;
  std::function<void(Recorder&)> on_update;
};

// Registers one class under two type names, so that tests can compare components that differ only
// in their place in the frame order.
struct WorldTest : ::testing::Test {
  WorldTest() {
    tw.registry.add<Recorder>("Recorder");
    // The lower order puts these components ahead of plain Recorder ones, whichever was added
    // first.
    tw.registry.add<Recorder>("FirstRecorder").order(-100);
  }
  // The cast holds only for type names registered with Recorder, which are the two in the
  // constructor.
  Recorder* add(GameObject* o, const std::string& tag, const char* type = "Recorder") {
    Value s = Value::object();
    s.set("tag", tag);
    auto* r = static_cast<Recorder*>(tw->addComponent(*o, type, s));
    r->trace = &trace;
    return r;
  }
  test::TestWorld tw;
  std::vector<std::string> trace;
};

TEST_F(WorldTest, PathsResolveFromRootAndRelative) {
  auto* sys = tw->createObject("System");
  auto* mpc = tw->createObject("MainProcessCode", sys);
  // The innermost call runs first, so base, header and anim are created from the top down.
  auto* anim = tw->createObject("anim", tw->createObject("header", tw->createObject("base", mpc)));
  EXPECT_EQ(tw->find("System/MainProcessCode"), mpc);
  EXPECT_EQ(mpc->find("base/header/anim"), anim);
  EXPECT_EQ(anim->path(), "System/MainProcessCode/base/header/anim");
  // findByName takes a bare name at any depth, while find starts from a root object and follows
  // the whole path.
  EXPECT_EQ(tw->findByName("anim"), anim);
  EXPECT_EQ(tw->find("System/Nope"), nullptr);
  EXPECT_EQ(mpc->find(""), mpc);
  EXPECT_EQ(tw->find("MainProcessCode"), nullptr);  // not a root
}

// Switching off a parent leaves the child's own flag alone, so the child comes back with the
// parent without being switched on itself.
TEST_F(WorldTest, ActiveInHierarchyFollowsAncestors) {
  auto* a = tw->createObject("a");
  auto* b = tw->createObject("b", a);
  a->setActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  a->setActive(true);
  EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(WorldTest, WorldTransformComposesParents) {
  auto* a = tw->createObject("a");
  a->setLocalPosition({1, 2, 0});
  a->setLocalScale({2, 2, 1});
  auto* b = tw->createObject("b", a);
  b->setLocalPosition({1, 1, 0});
  // Parent position plus scale times local position: 1 + 2*1 = 3 and 2 + 2*1 = 4.
  EXPECT_EQ(b->worldPosition(), (Vec3{3, 4, 0}));
  b->setWorldPosition({5, 6, 0});
  // Setting a world position works backwards through the parent: (5 - 1) / 2 = 2 and (6 - 2) / 2 =
  // 2.
  EXPECT_EQ(b->localPosition(), (Vec3{2, 2, 0}));
}

TEST_F(WorldTest, FrameRunsHooksInOrder) {
  auto* o = tw->createObject("o");
  auto* late = add(o, "r");
  auto* first = add(o, "in", "FirstRecorder");
  (void)late;
  // A delay of 0 does not call at once; the call waits for the delayed-call stage of the next
  // frame.
  first->invoke("invokeLater", 0);
  // The recorder is passed as a parameter because a coroutine keeps copies of its parameters. A
  // capture would live in the temporary lambda, which is gone when the routine resumes.
  first->startRoutine([](Recorder* r) -> Routine {
    r->log("routine");
    co_await NextFrame{};
    r->log("routine2");
  }(first));
  // The routine has already run up to its co_await, so this drops "in:routine" and leaves only
  // what the step itself adds.
  trace.clear();
  tw->step();
  // starts, updates (the first-ordered class leads), routines, delayed calls, late updates
  EXPECT_EQ(trace,
            (std::vector<std::string>{"in:start", "r:start", "in:update", "r:update", "in:routine2",
                                      "in:invokeLater", "in:late", "r:late"}));
}

TEST_F(WorldTest, ObjectsCreatedDuringAFrameStartOnTheNext) {
  auto* o = tw->createObject("o");
  auto* r = add(o, "parent");
  Recorder* child = nullptr;
  // The parent updates in both steps, so the check for an existing child keeps it to one kid.
  r->on_update = [&](Recorder&) {
    if (!child) child = add(tw->createObject("kid"), "kid");
  };
  tw->step();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "kid:start"), 0);
  tw->step();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "kid:start"), 1);
  // The second step gives the kid its start and its first update in the same frame.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "kid:update"), 1);
}

TEST_F(WorldTest, DestroyIsDeferredAndSafeDuringTheWalk) {
  auto* a = tw->createObject("a");
  auto* b = tw->createObject("b");
  auto* ra = add(a, "a");
  auto* rb = add(b, "b");
  (void)rb;
  // This step gets the start hooks and a first update out of the way, so the cleared trace covers
  // only the frame that destroys.
  tw->step();
  trace.clear();
  // a destroys b and itself mid-walk: b's update this frame is skipped, both go at frame end
  ra->on_update = [&](Recorder&) {
    tw->destroy(b);
    tw->destroy(a);
    EXPECT_EQ(tw->find("b"), nullptr);  // gone from lookups at once
  };
  // The call would fall due in the coming frame, but updates run before delayed calls, so b is
  // already destroyed by then and the call is dropped.
  rb->invoke("invokeLater", 0);
  tw->step();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "b:update"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "b:invokeLater"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "a:destroy"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "b:destroy"), 1);
  // The objects are fully removed by the end of the step in which destroy was called.
  EXPECT_TRUE(tw->roots().empty());
  tw->step();  // nothing dangles
}

// Start is held back while the object is inactive, not lost: it comes once, in the first frame
// after activation.
TEST_F(WorldTest, InactiveObjectsGetNoHooksUntilActivated) {
  auto* o = tw->createObject("o");
  o->setActive(false);
  add(o, "r");
  tw.frames(2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r:start"), 0);
  o->setActive(true);
  tw->step();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r:start"), 1);
}

// The receiver is found by object name, and both components on it get the call, not just the first
// one with a matching method.
TEST_F(WorldTest, MessagesReachEveryComponentThatHasTheMethod) {
  auto* o = tw->createObject("MaxCode");
  auto* r1 = add(o, "one");
  auto* r2 = add(o, "two");
  EXPECT_TRUE(tw->sendMessage("MaxCode", "ping"));
  EXPECT_EQ(r1->count, 1);
  EXPECT_EQ(r2->count, 1);
  EXPECT_TRUE(tw->sendMessage("MaxCode", "poke", 7));
  EXPECT_EQ(r1->values.back(), 7);
  EXPECT_TRUE(tw->sendMessage("MaxCode", "flag", true));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "one:flag:true"), 1);
}

TEST_F(WorldTest, MessagesToUnknownReceiversLogAndDrop) {
  auto* o = tw->createObject("MaxCode");
  auto* r = add(o, "one");
  // The cases fail at three successive points: no such object, no component with the method, and
  // an argument that does not fit, since poke needs an int and gets none.
  struct Case {
    const char* object;
    const char* method;
    MessageArg arg;
    const char* log;
  } cases[] = {
      {"Nobody", "ping", {}, "message ping: no object \"Nobody\"; dropped"},
      {"MaxCode", "nothing", {}, "message nothing: nothing on \"MaxCode\" takes it; dropped"},
      {"MaxCode", "poke", {}, "Recorder.poke: wrong argument; dropped"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(tw->sendMessage(c.object, c.method, c.arg)) << c.object << "." << c.method;
    EXPECT_TRUE(tw->log().contains(c.log)) << c.log;
  }
  EXPECT_EQ(r->values.size(), 2u);
}

// A field is addressed by class name and field name, with an index for list elements. An index
// past the end or an unknown name gives an empty result instead of an error.
TEST_F(WorldTest, FieldsAreDumpedByClassAndName) {
  auto* r = add(tw->createObject("o"), "r");
  r->count = 3;
  EXPECT_EQ(tw->field("Recorder.count")->asInt(), 3);
  EXPECT_EQ(tw->field("Recorder.values[1]")->asInt(), 2);
  EXPECT_FALSE(tw->field("Recorder.values[9]"));
  EXPECT_FALSE(tw->field("Recorder.nope"));
  tw.frames(2);
  EXPECT_EQ(tw->field("Engine.frame")->asInt(), 2);
  // Each test frame lasts 1/60 s, so two frames make 2/60 s.
  EXPECT_NEAR(tw->field("Engine.time")->asNumber(), 2.0 / 60, 1e-9);
}

// At scale 4 a 1/60 s frame counts as 4/60 s of scaled time, while the unscaled delta and the
// real-time clock still advance by 1/60 s.
TEST_F(WorldTest, TimeScaleScalesFrameTimeAndGameClock) {
  tw->time().timeScale = 4;
  tw->step();
  EXPECT_FLOAT_EQ(tw->time().deltaTime, 4.0f / 60);
  EXPECT_FLOAT_EQ(tw->time().unscaledDeltaTime, 1.0f / 60);
  EXPECT_NEAR(tw->time().realtimeSinceStartup, 1.0 / 60, 1e-12);
}

// The second pause(true) changes nothing and calls no hook. No frame is stepped, so the hooks run
// inside pause() itself.
TEST_F(WorldTest, PauseHooksRunOncePerChange) {
  add(tw->createObject("o"), "r");
  tw->pause(true);
  tw->pause(true);
  tw->pause(false);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r:pause"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r:resume"), 1);
}

TEST_F(WorldTest, OpenUrlOnlyForHttpAndHttps) {
  EXPECT_TRUE(tw->openURL("https://example.org/a"));
  EXPECT_TRUE(tw->openURL("HTTP://example.org/b"));
  EXPECT_FALSE(tw->openURL("file:///etc/passwd"));
  EXPECT_FALSE(tw->openURL("javascript:alert(1)"));
  EXPECT_FALSE(tw->openURL("https://example.org/\nx"));
  // Accepted addresses reach the platform in order and unaltered, capitals in the scheme included;
  // the refused ones never get there.
  EXPECT_EQ(tw.platform.opened_urls,
            (std::vector<std::string>{"https://example.org/a", "HTTP://example.org/b"}));
}

// --- Templates ---

TEST_F(WorldTest, TemplateBuildsUnderARootNamedAfterIt) {
  // The root takes the last part of the resource name, without the "Prefabs/" folder.
  GameObject* p = tw->instantiate("Prefabs/prefabPanel");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name(), "prefabPanel");
  EXPECT_EQ(tw->find("prefabPanel/base/INPUT_BUTTON_OK/off")->name(), "off");
  // the nested template's override wins over its own setting
  auto* label = tw->find("prefabPanel/base/INPUT_BUTTON_OK/label")->getComponent<TextMesh>();
  EXPECT_EQ(label->text, "OK");
  EXPECT_EQ(tw->find("prefabPanel/base/INPUT_BUTTON_OK")->localPosition().y, -1);
}

TEST_F(WorldTest, TemplateIsParsedOnce) {
  auto first = tw->resources().loadTemplate("Prefabs/prefabPanel");
  tw->instantiate("Prefabs/prefabPanel");
  tw->instantiate("Prefabs/prefabPanel");
  // Two instantiations later the loader still returns the template it handed out first, so
  // building objects does not replace the cached copy.
  EXPECT_EQ(tw->resources().loadTemplate("Prefabs/prefabPanel"), first);
}

// instantiate never returns null in these cases, so callers get an object even when its template
// is missing, broken or refused; the log line is what tells them apart.
TEST_F(WorldTest, BadTemplatesGiveAnEmptyObjectAndALogLine) {
  struct Case {
    const char* name;
    const char* log;
  } cases[] = {
      {"Prefabs/prefabMissing", "template \"Prefabs/prefabMissing\" is missing or unusable"},
      {"Prefabs/prefabBroken", "resource \"Prefabs/prefabBroken\" is not valid JSON"},
      {"../../etc/passwd", "resource name refused"},
  };
  for (const auto& c : cases) {
    GameObject* o = tw->instantiate(c.name);
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_TRUE(o->children().empty());
    EXPECT_TRUE(tw->log().contains(c.log)) << c.log;
  }
  // A template that includes itself would expand forever; a depth limit ends it and is reported in
  // the log.
  GameObject* loop = tw->instantiate("Prefabs/prefabLoop");  // includes itself
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(tw->log().contains("nested too deep"));
}

TEST_F(WorldTest, UnknownComponentTypesAreSkippedWithALogLine) {
  ASSERT_TRUE(tw->loadScene("Scenes/Test"));
  EXPECT_NE(tw->find("Stage/Button"), nullptr);
  Value bogus = Value::object();
  // An unknown type gives null rather than an empty component, so callers of addComponent have to
  // expect it.
  EXPECT_EQ(tw->addComponent(*tw->find("Stage"), "NoSuchThing", bogus), nullptr);
  EXPECT_TRUE(tw->log().contains("unknown component type \"NoSuchThing\" on Stage"));
}

}  // namespace
}  // namespace sorvane
