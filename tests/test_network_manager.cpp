// The request manager of the cross-promotion client (URL shape, dropped requests, the three
// outcomes, the 60 s time-out on real time, one request at a time) and the typed JSON lookups
// with their log lines and dumps.
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "ads/json_utility_for_rere.h"
#include "ads/net_status_id.h"
#include "ads/network_manager.h"

namespace sorvane {
namespace {

using J = JsonUtility_forRERE;
using Kind = J::Type::Kind;

// Members are built in the order they are declared, and that order matters: the world's options
// need web, and net is looked up from the world. Swapping the declarations would use a member
// before it exists.
struct Manager {
  Manager()
      : web(std::make_shared<test::FakeWeb>()),
        tw(test::fixtureAssets(), test::tempDir("net"), test::adWorldOptions(web, Value::object())),
        net(NetworkManager::getInstance(*tw)) {}
  // One frame and one step of the manager, as its owner runs it.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tw.frames(1);
      net.update();
    }
  }
  // Builds the smallest request the manager accepts: an address and one parameter. The dummy
  // parameter is needed because an empty pList gets the request dropped; it does not show up in
  // the address. regId stays unset.
  WWWParam request(std::string url, NetCallback cb = {}) {
    WWWParam p;
    p.baseUrl = std::move(url);
    p.pList.emplace_back("none", "none", KeyValue::VALUE_TYPE_STRING);
    p.funcId = 1;
    p.callback = std::move(cb);
    return p;
  }
  // Shared with the world's options, so a test can script answers and inspect transfers while the
  // game side uses the same object.
  std::shared_ptr<test::FakeWeb> web;
  test::TestWorld tw;
  NetworkManager& net;
};

// The same world gives back the same manager and a second world gets its own, so tests cannot see
// each other's queues.
TEST(NetworkManager, OneInstancePerWorld) {
  Manager a, b;
  EXPECT_EQ(&NetworkManager::getInstance(*a.tw), &a.net);
  EXPECT_NE(&a.net, &b.net);
  EXPECT_EQ(a.net.state(), NetworkManager::STATE_REQUEST_WAIT);
}

// An unset and an empty regId must give the same address, with the key present and no value. "a
// b&c" must go in as it stands, without percent encoding.
TEST(NetworkManager, TheUrlCarriesBothQueryKeysUnescaped) {
  struct Case {
    int funcId;
    std::optional<std::string> regId;
    const char* url;
  };
  const Case cases[] = {
      {1, std::nullopt, "https://ads.test/api/index?func_id=1&interstitial_registration_id="},
      {1, "", "https://ads.test/api/index?func_id=1&interstitial_registration_id="},
      {-7, "a b&c", "https://ads.test/api/index?func_id=-7&interstitial_registration_id=a b&c"},
  };
  for (const Case& c : cases) {
    Manager m;
    WWWParam p = m.request("https://ads.test/api/index");
    p.funcId = c.funcId;
    p.regId = c.regId;
    m.net.connect(p);
    // One step takes the request from the queue and the next opens the transfer. No answer is
    // scripted, as the address is what counts.
    m.step(2);
    ASSERT_EQ(m.web->transfers.size(), 1u);
    EXPECT_EQ(m.web->transfers[0]->address, c.url);
    EXPECT_EQ(m.web->options[0].max_body, NetworkManager::MAX_ANSWER);
  }
}

// A dropped request reports nothing to its callback, opens no transfer and does not hold up the
// queue: the valid one behind the two bad ones still succeeds.
TEST(NetworkManager, RequestsWithoutAddressOrParametersAreDroppedSilently) {
  Manager m;
  int calls = 0;
  WWWParam no_url = m.request("", [&](int, const std::string&) { ++calls; });
  WWWParam no_params = m.request("https://ads.test/a", [&](int, const std::string&) { ++calls; });
  no_params.pList.clear();
  m.web->answers["/b"] = test::FakeAnswer("ok");
  std::vector<int> results;
  m.net.connect(no_url);
  m.net.connect(no_params);
  m.net.connect(
      m.request("https://ads.test/b", [&](int id, const std::string&) { results.push_back(id); }));
  m.step(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m.web->transfers.size(), 1u);
  EXPECT_EQ(results, std::vector<int>{NetStatusID::SUCCESS});
}

// SUCCESS needs a body and no error. An empty body without an error is CONNECT with empty text;
// when there is an error, its text is reported and a partial body such as "half a body" is
// discarded.
TEST(NetworkManager, OutcomesAndTheirTexts) {
  struct Case {
    test::FakeAnswer answer;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {test::FakeAnswer("{\"a\":1}"), NetStatusID::SUCCESS, "{\"a\":1}"},
      {test::FakeAnswer(""), NetStatusID::CONNECT, ""},
      {test::FakeAnswer("", "HTTP 500"), NetStatusID::CONNECT, "HTTP 500"},
      {test::FakeAnswer("half a body", "connection reset"), NetStatusID::CONNECT,
       "connection reset"},
  };
  for (const Case& c : cases) {
    Manager m;
    m.web->answers["/x"] = c.answer;
    std::vector<std::pair<int, std::string>> got;
    m.net.connect(m.request("https://ads.test/x",
                            [&](int id, const std::string& text) { got.emplace_back(id, text); }));
    // Two steps end with the transfer open; the callback may come on the third and not before.
    m.step(2);
    EXPECT_TRUE(got.empty()) << "wait, connect, then the answer";
    m.step(1);
    ASSERT_EQ(got.size(), 1u) << c.text;
    EXPECT_EQ(got[0], std::make_pair(c.status, std::string(c.text)));
    // After the callback the transfer is released, the queue is empty and the manager waits again,
    // ready for another request.
    EXPECT_TRUE(m.web->transfers[0]->disposed);
    EXPECT_EQ(m.net.state(), NetworkManager::STATE_REQUEST_WAIT);
    EXPECT_TRUE(m.net.connectList().empty());
  }
}

// The address has no scripted answer, so the transfer stays open until the manager gives up.
TEST(NetworkManager, ARequestTimesOutAfterSixtySecondsOfRealTime) {
  Manager m;
  m.tw->time().timeScale = 0;  // the game clock stands still; real time goes on
  std::vector<int> got;
  m.net.connect(m.request("https://ads.test/hang", [&](int id, const std::string& text) {
    got.push_back(id);
    EXPECT_EQ(text, "");
  }));
  m.step(2);
  // Taken after the second step, the one that opens the transfer, so the 60 s are measured from
  // sending and not from queueing.
  const double sent = m.tw->time().realtimeSinceStartup;
  while (m.tw->time().realtimeSinceStartup - sent < 59.9) m.step();
  // The loop above stops at the first frame at or past 59.9 s, where the request must still be
  // alive.
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(m.web->transfers[0]->disposed);
  while (m.tw->time().realtimeSinceStartup - sent < 60.0 + 1.5 / 60) m.step();
  // The second loop runs to 60.025 s, one and a half frames of 1/60 s past the limit, which
  // absorbs frame rounding. A single entry also shows that the callback came once.
  EXPECT_EQ(got, std::vector<int>{NetStatusID::TIME_OUT});
  EXPECT_TRUE(m.web->transfers[0]->disposed);
}

// The transfer count noted inside the callbacks shows there is no overlap: one has been sent when
// the first finishes, two when the second does.
TEST(NetworkManager, RequestsRunOneAfterAnotherInQueueOrder) {
  Manager m;
  m.web->answers["/"] = test::FakeAnswer("ok");
  std::vector<std::string> order;
  m.net.connect(m.request("https://ads.test/1", [&](int, const std::string&) {
    order.push_back("1 with " + std::to_string(m.web->transfers.size()) + " sent");
    // Queued from inside the callback: behind the one already waiting.
    m.net.connect(
        m.request("https://ads.test/3", [&](int, const std::string&) { order.push_back("3"); }));
  }));
  m.net.connect(m.request("https://ads.test/2", [&](int, const std::string&) {
    order.push_back("2 with " + std::to_string(m.web->transfers.size()) + " sent");
  }));
  // A request takes three steps, as the outcome test shows, so three requests need 9 of these 12.
  m.step(12);
  EXPECT_EQ(order, (std::vector<std::string>{"1 with 1 sent", "2 with 2 sent", "3"}));
}

// --- Lookups ---

Value doc(const char* text) {
  // Dereferences the parse result unchecked, so the text must be valid JSON.
  return *parseJson(text).value;
}

// Wants a warning whose whole text is equal; a longer line that merely contains the text does not
// count.
bool warned(const Log& log, const std::string& text) {
  for (const auto& l : log.lines())
    if (l.level == Log::Level::Warning && l.text == text) return true;
  return false;
}

TEST(JsonLookups, TypedLookupsConvertOrFailWithTheirLines) {
  struct Case {
    const char* value;
    J::Type type;
    bool ok;
    J::Data expected;
    const char* warning;  // "" when none
  };
  // Halves round to the even neighbour: 2.5 as int gives 2 and 3.5 as long gives 4. Numbers and
  // bools convert into each other, but strings and numbers do not, so "7" as int fails. Null
  // passes for a string or a nullable int and fails for a plain int.
  const std::vector<Case> cases = {
      {"\"abc\"", {Kind::String}, true, std::string("abc"), ""},
      {"5", {Kind::Int}, true, int32_t{5}, ""},
      {"2.5", {Kind::Int}, true, int32_t{2}, ""},
      {"3.5", {Kind::Long}, true, int64_t{4}, ""},
      {"true", {Kind::Int}, true, int32_t{1}, ""},
      {"0", {Kind::Bool}, true, false, ""},
      {"7", {Kind::Double}, true, 7.0, ""},
      {"65", {Kind::Char}, true, char32_t{'A'}, ""},
      {"{}", {Kind::Dictionary}, true, Value::object(), ""},
      {"[1]", {Kind::Object}, true, doc("[1]"), ""},
      {"null", {Kind::String}, true, std::monostate{}, ""},
      {"null", {Kind::Int, true}, true, std::monostate{}, ""},
      {"12",
       {Kind::String},
       false,
       std::monostate{},
       "JsonUtility#GetData not match type. needType=string valueType=long key=[k]"},
      {"\"7\"",
       {Kind::Int},
       false,
       int32_t{0},
       "JsonUtility#GetData not match type. needType=int valueType=string key=[k]"},
      {"[]",
       {Kind::Dictionary},
       false,
       std::monostate{},
       "JsonUtility#GetData not match type. needType=dictionary valueType=list key=[k]"},
      {"null",
       {Kind::Int},
       false,
       int32_t{0},
       "JsonUtility#GetData value is null. needType=int key=[k]"},
      {"1e20",
       {Kind::Int},
       false,
       int32_t{0},
       "JsonUtility#GetData fail type=int key=[k] e=Value was either too large or too small for "
       "int"},
      {"1.5",
       {Kind::Char},
       false,
       char32_t{0},
       "JsonUtility#GetData fail type=char key=[k] e=Invalid cast from double to char"},
  };
  for (const Case& c : cases) {
    Log log;
    log.setEcho(false);
    const Value data = doc((std::string("{\"k\":") + c.value + "}").c_str());
    // The stale value proves that the result is overwritten on failure too, with the type's
    // default: 0 for int, an empty state for string and dictionary.
    J::Data ret = std::string("stale");
    EXPECT_EQ(J::GetData(c.type, data, "k", ret, log), c.ok) << c.value;
    EXPECT_EQ(ret, c.expected) << c.value << " as " << J::typeName(c.type);
    if (c.ok) {
      // A successful lookup must log nothing, conversions included.
      EXPECT_TRUE(log.lines().empty()) << c.value;
      continue;
    }
    EXPECT_TRUE(warned(log, c.warning)) << c.value;
    // The two spaces before key= are part of the expected line. It must appear once, next to the
    // specific warning and the dump.
    EXPECT_EQ(log.count("JsonUtility#GetData fail type=" + J::typeName(c.type) + "  key=[k]"), 1);
    EXPECT_EQ(log.count("===== START ========================="), 1) << "the object is dumped";
  }
}

// Uses the overloads that take plain C++ variables. Here too a failed lookup resets the variable,
// to "" or 0, and does not leave the old value.
TEST(JsonLookups, AMissingKeyOrAnObjectThatIsNoneFails) {
  Log log;
  log.setEcho(false);
  std::string s = "stale";
  EXPECT_FALSE(J::GetData(doc("{\"a\":1}"), "app_url", s, log));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(warned(log, "JsonUtility#GetData not found key=[app_url]"));
  EXPECT_EQ(log.count("JsonUtility#GetData fail type=string  key=[app_url]"), 1);

  log.clear();
  int i = 3;
  EXPECT_FALSE(J::GetData(doc("[1,2]"), "k", i, log));
  EXPECT_EQ(i, 0);
  // An array has no keys, so the lookup logs a line with an empty type and an error before the
  // usual "not found" warning.
  EXPECT_TRUE(log.contains("JsonUtility#GetData fail type= key=[k] e="));
  EXPECT_TRUE(warned(log, "JsonUtility#GetData not found key=[k]"));

  // An optional accepts null: the lookup succeeds and clears the 4, and the next one fills in 9.
  std::optional<int32_t> maybe = 4;
  EXPECT_TRUE(J::GetData(doc("{\"k\":null}"), "k", maybe, log));
  EXPECT_EQ(maybe, std::nullopt);
  EXPECT_TRUE(J::GetData(doc("{\"k\":9}"), "k", maybe, log));
  EXPECT_EQ(maybe, 9);
}

// The nullable flag changes the default of an int from 0 to the empty state. A string defaults to
// the empty state as well, yet IsNullable() is false for it even with the flag set.
TEST(JsonLookups, DefaultsAndNullables) {
  EXPECT_EQ(J::GetDefaultValue({Kind::Int}), J::Data(int32_t{0}));
  EXPECT_EQ(J::GetDefaultValue({Kind::Bool}), J::Data(false));
  EXPECT_EQ(J::GetDefaultValue({Kind::Int, true}), J::Data(std::monostate{}));
  EXPECT_EQ(J::GetDefaultValue({Kind::String}), J::Data(std::monostate{}));
  EXPECT_TRUE(J::IsNullable({Kind::Double, true}));
  EXPECT_FALSE(J::IsNullable({Kind::Double}));
  EXPECT_FALSE(J::IsNullable({Kind::String, true}));
}

// Each level of nesting indents its entries by four more spaces, here 2, 6 and 10, with the inner
// banners halfway between. A container is first printed whole as JSON, where strings keep their
// quotes, then entry by entry, where x stands without them. Null prints as an empty [].
TEST(JsonLookups, DumpIndentsNestedValuesBetweenBanners) {
  Log log;
  log.setEcho(false);
  J::DumpLog(doc(R"({"a":[1,"x",{"b":true}],"c":null,"d":2.5})"), "", log);
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  const std::vector<std::string> expected = {
      "===== START =========================",
      "  key[a] = [[1,\"x\",{\"b\":true}]] list",
      "    ----- start -------------------------",
      "      0 = [1] long",
      "      1 = [x] string",
      "      2 = [{\"b\":true}] dictionary",
      "        ----- start -------------------------",
      "          key[b] = [true] bool",
      "        ----- end -------------------------",
      "    ----- end -------------------------",
      "  key[c] = [] null",
      "  key[d] = [2.5] double",
      "====== END ========================",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace sorvane
