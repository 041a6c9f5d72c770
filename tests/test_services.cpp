// Start-up of the social, analytics and attribution services: what each hook logs and what the
// stand-ins record in the analytics file, that the attribution key stays out of every record, and
// the game controller's custom event.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "game_fixture.h"
#include "sdk/attribution_instance.h"
#include "services/facebook_code.h"
#include "services/ga_code.h"
#include "services/tenjin_code.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

// Has the accepted form: 32 characters, upper-case letters and digits. The refused keys further
// down are mostly variations of it.
constexpr const char* kKey = "AB12CD34EF56GH78IJ90KL12MN34OP56";

// A file that cannot be opened gives an empty string, so analyticsRows() returns no rows while
// nothing has been recorded yet.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The analytics file as (source, event, values) rows.
struct Row {
  std::string source, event;
  Value values;
};
// Reads one JSON object per line and keeps the file's order, which the tests compare.
std::vector<Row> analyticsRows(const std::string& data_dir) {
  std::vector<Row> rows;
  std::istringstream in(readFile(data_dir + "/analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    auto parsed = parseJson(line);
    EXPECT_TRUE(parsed.value) << line;
    // A malformed line has already failed the expectation above; skipping it avoids reading an
    // absent value and lets the remaining lines be checked.
    if (!parsed.value) continue;
    // The time varies between runs, so only its type is checked and it is left out of the row.
    EXPECT_TRUE((*parsed.value)["time"].isNumber()) << line;
    rows.push_back({(*parsed.value)["source"].asString(), (*parsed.value)["event"].asString(),
                    (*parsed.value)["values"]});
  }
  return rows;
}
// Joins each row as "source.event", so a whole start-up sequence can be compared in one
// expectation.
std::vector<std::string> names(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& r : rows) out.push_back(r.source + "." + r.event);
  return out;
}

// The three services on their own objects, as in the main scene, with a chosen key.
struct Services {
  // The key must be in the world's settings when the world is built, so it goes in through the
  // initialiser. Each component then gets an object named after its type.
  explicit Services(const std::string& key)
      : tw(test::fixtureAssets(), test::tempDir("services"), withKey(key)) {
    for (const char* type : {"FacebookCode", "GACode", "TenjinCode"})
      tw->addComponent(*tw->createObject(type), type, Value::object());
    // These pointers are borrowed from the world and are valid only as long as tw holds the
    // components.
    facebook = tw->findComponent<FacebookCode>();
    tenjin = tw->findComponent<TenjinCode>();
  }
  // Static because it runs while tw, the first member, is still being built.
  static WorldOptions withKey(const std::string& key) {
    WorldOptions o;
    o.settings.set("attribution_api_key", key);
    return o;
  }
  // Reads the file afresh on each call, so successive calls show what was added in between.
  std::vector<Row> rows() const { return analyticsRows(tw.data_dir); }

  test::TestWorld tw;
  FacebookCode* facebook = nullptr;
  TenjinCode* tenjin = nullptr;
};

// The record grows from 0 rows to 4 in the first frame, stays at 4 through thirty more frames and
// the pause, and reaches 6 on resume: one activation and one connection more.
TEST(Services, FirstFrameStartsAllThreeAndResumeRestartsTwo) {
  Services s(kKey);
  EXPECT_TRUE(s.rows().empty());  // nothing before the first frame

  s.tw.frames(1);
  EXPECT_EQ(s.tw->log().count("###:GA init..."), 1);
  EXPECT_EQ(s.tw->log().count("###:Tenjin connect on start"), 1);
  EXPECT_EQ(names(s.rows()),
            (std::vector<std::string>{"social_sdk.init", "social_sdk.activate_app",
                                      "analytics_sdk.init", "attribution_sdk.connect"}));

  s.tw.frames(30);
  s.tw->pause(true);  // nothing on pause
  EXPECT_EQ(s.rows().size(), 4u);

  s.tw->pause(false);
  EXPECT_EQ(s.tw->log().count("###:Tenjin connect on resume"), 1);
  EXPECT_EQ(s.tw->log().count("###:GA init..."), 1);  // the analytics SDK starts once
  auto rows = s.rows();
  // Already initialised: the resume asks for the activation alone, no second init.
  ASSERT_EQ(names(rows),
            (std::vector<std::string>{"social_sdk.init", "social_sdk.activate_app",
                                      "analytics_sdk.init", "attribution_sdk.connect",
                                      "social_sdk.activate_app", "attribution_sdk.connect"}));
  // The recorded numbers count from 1 across the run, so the rows written on resume carry 2, in
  // step with the counters on the objects.
  EXPECT_EQ(rows[4].values["activation"].asInt(), 2);
  EXPECT_EQ(rows[5].values["connection"].asInt(), 2);
  EXPECT_EQ(s.facebook->sdk().activations(), 2);
  EXPECT_EQ(s.tenjin->connections(), 2);

  s.tw->pause(true);
  s.tw->pause(false);
  // One start and two resumes make 3. These are read by field name, which also checks that the
  // counters are exposed to automation.
  EXPECT_EQ(s.tw->field("FacebookCode.activations")->asInt(), 3);
  EXPECT_EQ(s.tw->field("TenjinCode.connections")->asInt(), 3);
  EXPECT_TRUE(s.tw->field("GACode.sdk_initialized")->asBool());
}

// Pausing and resuming makes the service connect a second time, so both connection paths have run
// before the file, the log and the field dump are searched.
TEST(Services, TheAttributionKeyIsInNoRecordLogOrDump) {
  Services s(kKey);
  s.tw.frames(2);
  s.tw->pause(true);
  s.tw->pause(false);
  const std::string file = readFile(s.tw.data_dir + "/analytics.jsonl");
  // Without this, a missing file would pass the search below for lack of any content.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.find(kKey), std::string::npos);
  EXPECT_FALSE(s.tw->log().contains(kKey));
  EXPECT_EQ(s.tw->dumpFields().dump().find(kKey), std::string::npos);
}

// A key that is not one the service issues is refused by the SDK without the game noticing, and
// still never written out.
TEST(Services, BadAttributionKeysAreRefusedQuietly) {
  // Each key breaks the form in one way: empty, lower case, 31 characters, 33 characters, and the
  // right length with a hyphen at the end.
  for (std::string key :
       {std::string(), std::string("ab12cd34ef56gh78ij90kl12mn34op56"), std::string(kKey).substr(1),
        std::string(kKey) + "7", std::string("AB12CD34EF56GH78IJ90KL12MN34OP5-")}) {
    SCOPED_TRACE(key);
    Services s(key);
    s.tw.frames(1);
    s.tw->pause(true);
    s.tw->pause(false);
    EXPECT_EQ(s.tenjin->connections(), 0);
    EXPECT_TRUE(s.tw->log().contains("###:Tenjin connect on start"));
    EXPECT_TRUE(s.tw->log().contains("###:Tenjin connect on resume"));
    EXPECT_TRUE(s.tw->log().contains("attribution sdk: API key missing or malformed"));
    int refused = 0;
    for (const Row& r : s.rows()) refused += r.event == "connect_refused";
    // One refusal from the start and one from the resume: a refused key does not stop the next
    // attempt.
    EXPECT_EQ(refused, 2);
    // Searching for an empty string succeeds at position 0 in any text, so the check for leaks
    // would fail for the empty key and is skipped.
    if (!key.empty()) {
      EXPECT_EQ(readFile(s.tw.data_dir + "/analytics.jsonl").find(key), std::string::npos);
      EXPECT_FALSE(s.tw->log().contains(key));
    }
    // The other services are untouched by it.
    EXPECT_EQ(s.facebook->sdk().activations(), 2);
  }
}

// Applies the SDK's own format check to the shipped settings. It tests the form alone and not
// whether the service accepts the key.
TEST(Services, ShippedBuildSettingsHoldAWellFormedKey) {
  auto parsed = parseJson(readFile(test::shippedAssets() + "/Config/build.json"));
  ASSERT_TRUE(parsed.value);
  EXPECT_TRUE(
      AttributionInstance::isWellFormedKey((*parsed.value)["attribution_api_key"].asString()));
}

// Each name serves twice, as the object's path and as the component type expected on it. The frame
// that follows shows that the scene also starts the services.
TEST(Services, TheMainSceneCarriesThemOnTheirOwnObjects) {
  test::Game g;
  for (const char* path : {"FacebookCode", "GACode", "TenjinCode"}) {
    GameObject* o = g.tw->find(path);
    ASSERT_TRUE(o) << path;
    EXPECT_TRUE(o->getComponent(path)) << path;
  }
  g.tw.frames(1);
  EXPECT_EQ(g.tw->log().count("###:GA init..."), 1);
  EXPECT_EQ(g.tw->log().count("###:Tenjin connect on start"), 1);
  EXPECT_TRUE(g.tw->field("FacebookCode.sdk_initialized")->asBool());
}

// The values are compared as whole JSON text, so an extra entry would fail as well as a wrong one.
// The second event shows that a negative number is recorded unchanged.
TEST(Services, CustomEventCarriesItsOneValue) {
  test::Game g;
  g.main->sendUACustomEvent("stage_clear", "stage", 3);
  g.main->sendUACustomEvent("quiz_end", "right_answers", -1);
  std::vector<Row> custom;
  for (Row& r : analyticsRows(g.tw.data_dir))
    if (r.source == "game") custom.push_back(r);
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[0].event, "stage_clear");
  EXPECT_EQ(custom[0].values.dump(), R"({"stage":3})");
  EXPECT_EQ(custom[1].event, "quiz_end");
  EXPECT_EQ(custom[1].values.dump(), R"({"right_answers":-1})");
}

}  // namespace
}  // namespace sorvane
