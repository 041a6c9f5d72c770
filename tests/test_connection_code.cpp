// The master-data download: the shipped document over real HTTPS from the local data server, bad
// documents and how much of them is copied, transport faults, the time-out on the game clock, and
// the time stamp on the address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/connection_code.h"
#include "data/data_code.h"
#include "data/url_add_time_stump.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/value.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/dev_server.h"
#endif

namespace sorvane {
namespace {

// Copied into plain int because run() returns an int and the case tables keep their expected
// status in one.
constexpr int kStart = ConnectionCode::CONNECTION_START;
constexpr int kSuccess = ConnectionCode::CONNECTION_SUCCESS;
constexpr int kError = ConnectionCode::CONNECTION_ERROR;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The file is read on the first call and kept until the process ends, so callers may hold the
// reference, as PlainHttpPort::serve() does. It must not be changed, since every later test takes
// its document from it.
const std::string& shippedText() {
  static const std::string text =
      readFile(test::shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json");
  return text;
}

// Parses anew on each call, so a test may edit its copy without touching the next one's. The
// shipped file must be valid JSON, because the result is dereferenced unchecked.
Value shippedDocument() {
  return *parseJson(shippedText()).value;
}

// A copy of object without one member.
Value without(const Value& object, const std::string& key) {
  // Works on the top level of the object only. To drop a nested member, call it on the inner
  // object and set the result back, as the element34 case does. A key that is not there gives an
  // equal copy.
  Value out = Value::object();
  for (const auto& [k, v] : object.members())
    if (k != key) out.set(k, v);
  return out;
}

// --- A transfer layer under the test's control ---

struct FakeRequest : HttpRequest {
  std::string url_, body, error_;
  int done_at_question = 1;  // done from this call of isDone() on; 0: never
  // Mutable because isDone() is const in the interface and yet has to count its own calls.
  mutable int questions = 0;
  bool disposed = false;
  // The answer depends on how often it was asked, not on time. With done_at_question 2 the first
  // call makes questions 1 and says false, and the second makes it 2 and says true. After
  // dispose() it says false for good.
  bool isDone() const override {
    ++questions;
    return done_at_question > 0 && questions >= done_at_question && !disposed;
  }
  const std::string& error() const override { return error_; }
  // Stays 200 even when error_ is set, so a failure reaches the downloader through error() alone.
  long status() const override { return 200; }
  const std::string& text() const override { return body; }
  const std::vector<uint8_t>& bytes() const override { return bytes_; }
  const std::string& url() const override { return url_; }
  void dispose() override { disposed = true; }
  std::vector<uint8_t> bytes_;
};

// What the next request answers, and every request made.
struct FakeServer {
  std::string body;
  std::string error;
  int done_at_question = 1;
  std::vector<std::shared_ptr<FakeRequest>> requests;
  // The options of each get(), at the same index as its entry in requests.
  std::vector<HttpOptions> options;
};

// The factory hands the world a new FakeHttp, but the FakeServer behind it is shared with the
// test, which can so arrange answers beforehand and inspect the requests afterwards.
struct FakeHttp : Http {
  explicit FakeHttp(std::shared_ptr<FakeServer> s) : server(std::move(s)) {}
  // Copies the server's answer into the request at the moment of the call, so a later change to
  // FakeServer affects only later requests. The request is also kept in server->requests, which
  // lets a test look at disposed after the downloader has let go of it.
  std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& o) override {
    auto r = std::make_shared<FakeRequest>();
    r->url_ = url;
    r->body = server->body;
    r->error_ = server->error;
    r->done_at_question = server->done_at_question;
    server->requests.push_back(r);
    server->options.push_back(o);
    return r;
  }
  void poll() override {}
  bool busy() const override { return false; }
  // Returns at once, so the wait in run() costs no real time on the fake.
  void wait(int) override {}
  void setCaFile(const std::string&) override {}
  std::shared_ptr<FakeServer> server;
};

// A world holding the downloader and the tables, on a fake or the real transfer layer.
struct Download {
  explicit Download(WorldOptions options)
      : tw(test::fixtureAssets(), test::tempDir("conn"), options) {
    EXPECT_TRUE(tw->loadScene("Scenes/DataTest"));
    connection = tw->findComponent<ConnectionCode>();
    data = tw->findComponent<DataCode>();
  }
  // The factory captures the shared_ptr by value, so the FakeServer lives as long as the options
  // or the world need it. The host data.test is the one that the address test expects to find in
  // the URL.
  static WorldOptions fake(std::shared_ptr<FakeServer> server) {
    WorldOptions o;
    o.settings.set("master_data_host", "data.test");
    o.http_factory = [server](Log&) { return std::make_unique<FakeHttp>(server); };
    return o;
  }
  // The status has to be kStart by the time this returns, also when an earlier download left
  // another one, or the loop in run() would end without running a frame.
  void start() { connection->startRoutine(connection->connectionDataTable()); }
  // Runs frames until the download ends; the real-time bound only stops a broken run.
  int run(const std::function<void()>& each_frame = {}) {
    start();
    // If the bound is reached, run() returns kStart. No test expects that as a result, so a stuck
    // download shows up as a failed comparison instead of a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (connection->connection_status == kStart && std::chrono::steady_clock::now() < end) {
      tw->http().wait(5);
      // Runs on the test's own thread between the wait and the frame, so a local server can be
      // driven from here without a thread of its own.
      if (each_frame) each_frame();
      tw.frames(1);
    }
    return connection->connection_status;
  }
  Log& log() { return tw->log(); }

  test::TestWorld tw;
  // Borrowed from the loaded scene, not owned: both pointers are good only while tw and that scene
  // exist.
  ConnectionCode* connection = nullptr;
  DataCode* data = nullptr;
};

// Each character's every step has a SUCCESS among the menu items on offer.
void expectEveryStepWinnable(const DataCode& data) {
  using Step = const DataCode::Cell& (DataCode::*)(int) const;
  // Pointers to the ten getters, so that the step number can choose the column: steps[3] reads
  // STEP3.
  const Step steps[] = {&DataCode::getStage_STEP0, &DataCode::getStage_STEP1,
                        &DataCode::getStage_STEP2, &DataCode::getStage_STEP3,
                        &DataCode::getStage_STEP4, &DataCode::getStage_STEP5,
                        &DataCode::getStage_STEP6, &DataCode::getStage_STEP7,
                        &DataCode::getStage_STEP8, &DataCode::getStage_STEP9};
  for (int c = 0; c < DataCode::STAGE_MAX; ++c) {
    const int step_max = data.getChara_STEP_MAX(c);
    EXPECT_GE(step_max, 1) << "character " << c;
    EXPECT_LE(step_max, DataCode::LIFE_MAX) << "character " << c;
    // The bound is repeated here because the EXPECT_LE above reports a step_max that is too large
    // but does not stop the test.
    for (int s = 0; s < step_max && s < DataCode::LIFE_MAX; ++s) {
      int winners = 0;
      for (int m = 0; m < DataCode::CURE_MENU_MAX; ++m) {
        // The rows lie character by character, with CURE_MENU_MAX of them for each. Row 2 is thus
        // character 0 with menu item 2, the one checked at the end for the tutorial.
        const int row = c * DataCode::CURE_MENU_MAX + m;
        // A row with a null or empty MENU is not on offer, so a SUCCESS in it must not count as a
        // way to win the step.
        if (data.getStage_MENU(row).value_or("").empty()) continue;
        if ((data.*steps[s])(row) == "SUCCESS") ++winners;
      }
      EXPECT_GT(winners, 0) << "character " << c << " step " << s;
    }
  }
  // The tutorial accepts only menu item 2 at the first character's first step.
  EXPECT_EQ(data.getStage_STEP0(2), "SUCCESS");
}

// --- Bad documents: the status, and what was copied before the failure ---

TEST(ConnectionCodeTest, DocumentsAreCopiedUpToTheirFirstFault) {
  // The body is a function, so each document is built only when its case runs. The check sees the
  // tables after the download has ended and tells how far the copying got.
  struct Case {
    const char* name;
    std::function<std::string()> body;
    int status;
    std::function<void(const DataCode&)> check;
  };
  // Wraps an edit as a body: when called, it parses a fresh shipped document, applies the edit and
  // dumps the result as text. No edit carries over into another case.
  auto edited = [](const std::function<void(Value&)>& edit) {
    return [edit] {
      Value doc = shippedDocument();
      edit(doc);
      return doc.dump();
    };
  };
  // Expected texts are taken from the shipped document itself, so rewording a menu or a name there
  // does not break the checks.
  const Value doc = shippedDocument();
  const std::string menu33 = doc["stage"]["element33"]["MENU"].asString();
  const std::string name0 = doc["chara"]["element0"]["NAME"].asString();

  const std::vector<Case> cases = {
      {"a number where a cell string belongs", edited([](Value& d) {
         // stage and row are copies, so each changed level has to be set back into the one above
         // it. Without the last two calls the document would stay as shipped.
         Value stage = d["stage"];
         Value row = stage["element3"];
         row.set("MENU", 7);
         stage.set("element3", row);
         d.set("stage", stage);
       }),
       kError,
       [&](const DataCode& data) {
         // Row 2 is in, row 3 stops at its second checked cell, and neither row 4 nor the chara
         // table is reached: cells are copied one at a time, and the stage comes before the
         // characters.
         EXPECT_EQ(data.getStage_MENU(2), doc["stage"]["element2"]["MENU"].asString());
         EXPECT_EQ(data.getStage_INDEX(3), 3);  // the cells before it in its row are in
         EXPECT_FALSE(data.getStage_MENU(3));
         EXPECT_FALSE(data.getStage_MENU(4));
         EXPECT_FALSE(data.getChara_NAME(0));
       }},
      {"a number where an integer setting's string belongs",
       edited([](Value& d) { d.set("qa_max", 5); }), kError,
       [&](const DataCode& data) {
         // The characters are in although a setting failed, so the settings are copied after both
         // tables.
         EXPECT_EQ(data.getChara_NAME(0), name0);
         EXPECT_EQ(data.SYSTEM_INTERSTITIAL_COUNT, 3);  // before qa_max in the order
         EXPECT_EQ(data.NORMAL_RECTANGLE_PERCENT, "");  // after it
       }},
      {"a missing setting", edited([](Value& d) {
         // The setting just before the missing one gets a value of its own, so that finding 7
         // afterwards proves it came from this document.
         d.set("hint_see_task3", "7");
         d = without(d, "hint_see_task4");
       }),
       kError,
       [](const DataCode& data) {
         EXPECT_EQ(data.HINT_SEE_TASK3, 7);
         EXPECT_EQ(data.NORMAL_RECTANGLE_PERCENT, "");
       }},
      {"stage rows 0 to 33 without 34",
       edited([](Value& d) { d.set("stage", without(d["stage"], "element34")); }), kError,
       [&](const DataCode& data) {
         // Row 33 is the last one before the gap, and its presence shows that the rows are copied
         // as they are read rather than after the whole stage has been checked.
         EXPECT_EQ(data.getStage_MENU(33), menu33);
         EXPECT_FALSE(data.getStage_MENU(34));
         EXPECT_FALSE(data.getChara_NAME(0));
         EXPECT_EQ(data.SYSTEM_QA_MAX, 5);
       }},
      {"an extra element35 and unknown members", edited([](Value& d) {
         Value stage = d["stage"];
         // A number instead of a row: looking at element35 at all as a row would run into the
         // wrong type. Success therefore shows that the copy goes by the rows it knows and not by
         // the members it finds. EXTRA and version do the same for cells and settings.
         stage.set("element35", 35);
         Value row = stage["element0"];
         row.set("EXTRA", Value::array());
         stage.set("element0", row);
         d.set("stage", stage);
         d.set("version", 2);
       }),
       kSuccess, [](const DataCode& data) { expectEveryStepWinnable(data); }},
      {"null cells and a null text setting", edited([](Value& d) {
         Value stage = d["stage"];
         Value row = stage["element0"];
         // Null is a valid cell, unlike the number in the first case. It empties the cell, which
         // is not the same as the empty string that STEP8 holds.
         row.set("STEP9", nullptr);
         stage.set("element0", row);
         d.set("stage", stage);
         d.set("twitter_message1", nullptr);
       }),
       kSuccess,
       [](const DataCode& data) {
         EXPECT_FALSE(data.getStage_STEP9(0));  // was filled before the download
         EXPECT_FALSE(data.SYSTEM_TWITTER_MESSAGE1);
         EXPECT_EQ(data.getStage_STEP8(0), "");
       }},
      {"a null android_trap_time", edited([](Value& d) { d.set("android_trap_time", nullptr); }),
       kError,
       [](const DataCode& data) {
         // A null is refused where a number is wanted, though a text setting may be null. The
         // count before it is copied, and the time itself keeps its old 0.5.
         EXPECT_EQ(data.SYSTEM_TRAP_CENTER_COUNT_RAND, 2);
         EXPECT_FLOAT_EQ(data.SYSTEM_TRAP_TIME, 0.5f);
         EXPECT_EQ(data.SYSTEM_TRAP_REFLESH_COUNT, 2);  // the default, not the document's 3
       }},
      {"integer text that is not an integer",
       edited([](Value& d) { d.set("review_show_count", "ten"); }), kError,
       [](const DataCode& data) { EXPECT_EQ(data.SYSTEM_REVIEW_SHOW_COUNT, 10); }},
      {"a comma as the decimal separator",
       edited([](Value& d) { d.set("android_trap_time", "0,5"); }), kError,
       [](const DataCode& data) { EXPECT_FLOAT_EQ(data.SYSTEM_TRAP_TIME, 0.5f); }},
      {"a stage that is not an object", edited([](Value& d) { d.set("stage", Value::array()); }),
       kError, [](const DataCode& data) { EXPECT_FALSE(data.getStage_MENU(0)); }},
      {"not an object", [] { return std::string("[1, 2, 3]"); }, kError,
       [](const DataCode& data) { EXPECT_FALSE(data.getStage_MENU(0)); }},
      {"truncated JSON", [] { return shippedText().substr(0, shippedText().size() / 2); }, kError,
       [](const DataCode& data) { EXPECT_FALSE(data.getStage_MENU(0)); }},
      {"nesting 10,000 deep",
       [] { return "{\"stage\":" + std::string(10000, '[') + std::string(10000, ']') + "}"; },
       kError, [](const DataCode& data) { EXPECT_FALSE(data.getStage_MENU(0)); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own server and world, so cells copied in one case cannot satisfy or spoil
    // the checks of the next.
    auto server = std::make_shared<FakeServer>();
    server->body = c.body();
    Download d(Download::fake(server));
    d.data->DATA_STAGE_TABLE[12] = "filled";  // element0.STEP9, to see a null clear it
    EXPECT_EQ(d.run(), c.status);
    // Every answer without a transport error is logged whole, valid or not.
    EXPECT_EQ(d.log().count("--->" + escapeControls(server->body)), 1);
    c.check(*d.data);
    // An assertion rather than an expectation, because the next line reads requests[0]. The
    // request has to be disposed of whether the document was accepted or refused.
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_TRUE(server->requests[0]->disposed);
  }
}

TEST(ConnectionCodeTest, AddressStatusFieldAndBodyCap) {
  auto server = std::make_shared<FakeServer>();
  server->body = shippedText();
  Download d(Download::fake(server));
  // Read by its name through the world, as well as through the component below, so the name and
  // the numbers are both held fixed.
  EXPECT_EQ(d.tw->field("ConnectionCode.connection_status"), Value(0));
  EXPECT_EQ(d.run(), kSuccess);
  EXPECT_EQ(d.tw->field("ConnectionCode.connection_status"), Value(kSuccess));
  ASSERT_EQ(server->requests.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      server->requests[0]->url(),
      std::regex(R"(https://data\.test/hx-json-bucket/app_master/sorvane\.json\?t=\d{14})")))
      << server->requests[0]->url();
  // 4 << 20 is 4,194,304 bytes, or 4 MiB. The cap is passed with the request, so the transfer
  // layer can apply it before any parsing.
  EXPECT_EQ(server->options[0].max_body, size_t{4} << 20);

  // Acknowledged, then a second download copies everything again from row 0.
  d.tw->sendMessage("System/ConnectionCode", "connectionNull");
  EXPECT_EQ(d.connection->connection_status, ConnectionCode::CONNECTION_NULL);
  d.data->DATA_STAGE_TABLE[0] = "changed";
  EXPECT_EQ(d.run(), kSuccess);
  EXPECT_EQ(d.data->DATA_STAGE_TABLE[0], "0");
}

TEST(ConnectionCodeTest, ATransportErrorIsNotParsedOrLogged) {
  auto server = std::make_shared<FakeServer>();
  // The body is a perfectly good document, so the empty table at the end can only be due to the
  // error.
  server->body = shippedText();
  server->error = "HTTP 500";
  Download d(Download::fake(server));
  EXPECT_EQ(d.run(), kError);
  EXPECT_FALSE(d.log().contains("--->"));
  EXPECT_FALSE(d.data->getStage_MENU(0));
}

// The watcher's three ways out: done at once (no line), done when asked again, or the time-out.
TEST(ConnectionCodeTest, TheWatcherTimesOutOnTheGameClock) {
  struct Case {
    const char* name;
    int done_at_question;  // 0: never
    float time_scale;
    const char* line;      // the watcher's log line, or nullptr
    double timeout_after;  // seconds of game clock before the line, for the time-out
    int status;
  };
  const std::vector<Case> cases = {
      {"done when first asked", 1, 1, nullptr, 0, kSuccess},
      {"done when asked again", 2, 1, "www isDone", 0, kSuccess},
      {"never done", 0, 1, "www Timeout", 20, kError},
      {"never done, four times as fast", 0, 4, "www Timeout", 20, kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = std::make_shared<FakeServer>();
    server->body = shippedText();
    server->done_at_question = c.done_at_question;
    Download d(Download::fake(server));
    d.tw->time().timeScale = c.time_scale;
    d.tw.frames(1);
    const double started = d.tw->time().time;
    // -1 means not seen yet. Both are set once, by the first look() that finds the event.
    int line_frame = -1, end_frame = -1;  // frame 0: inside start()
    double line_time = 0, before_line = 0, before = started;
    // Called after start() and after every frame. before still holds the clock from ahead of the
    // frame just run, so before_line and line_time are the game times on either side of the frame
    // that wrote the line.
    auto look = [&](int f) {
      if (c.line && line_frame < 0 && d.log().count(c.line) == 1) {
        line_frame = f;
        line_time = d.tw->time().time - started;
        before_line = before - started;
        EXPECT_EQ(d.connection->connection_status, kStart);  // the result comes a frame later
      }
      if (end_frame < 0 && d.connection->connection_status != kStart) end_frame = f;
    };
    d.start();
    look(0);
    // The check below counts 60 frames to a game second, so the time-out is due near frame 1200 at
    // normal speed and near frame 300 at four times that. 3000 leaves ample room and still ends a
    // run that never finishes.
    for (int f = 1; f <= 3000 && end_frame < 0; ++f) {
      before = d.tw->time().time;
      d.tw.frames(1);
      look(f);
    }
    EXPECT_EQ(d.connection->connection_status, c.status);
    // The two lines are counted together, so a watcher that reports both outcomes, or one of them
    // twice, fails as well.
    EXPECT_EQ(d.log().count("www isDone") + d.log().count("www Timeout"), c.line ? 1 : 0);
    if (c.line) {
      EXPECT_EQ(end_frame, line_frame + 1);
    }
    if (c.timeout_after > 0) {
      // Together these two pin the line to the first frame that reaches 20 seconds: the clock was
      // still short of it before that frame and at or past it afterwards.
      EXPECT_GE(line_time, c.timeout_after);
      EXPECT_LT(before_line, c.timeout_after);
      // Measured on the scaled clock: four times as fast takes a quarter of the frames.
      EXPECT_NEAR(double(line_frame), 20.0 * 60 / c.time_scale, 2);
      EXPECT_TRUE(server->requests[0]->disposed);  // the hanging transfer is aborted
    }
  }
}

// --- The time stamp ---

TEST(URLAddTimeStumpTest, SeparatorAndFourteenDigits) {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 stand for January 2026. The one-digit
  // fields show that each is padded to two digits.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump("https://h/p", t), "https://h/p?t=20260102030405");
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump("https://h/p?a=1", t),
            "https://h/p?a=1&t=20260102030405");
  // An hour past noon shows the 24-hour clock. The address already holds a question mark, so the
  // separator is an ampersand even though nothing follows the mark.
  t.tm_hour = 23;
  EXPECT_EQ(URLAddTimeStump::urlAddTimeStump("https://h/p?", t), "https://h/p?&t=20260102230405");
}

TEST(URLAddTimeStumpTest, UsesTheDevicesLocalTime) {
  auto stamp = [](std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char s[32];
    std::strftime(s, sizeof s, "%Y%m%d%H%M%S", &local);
    return std::string(s);
  };
  // The stamp under test must fall between one taken before the call and one taken after it, so a
  // second that ticks over in between does no harm. Strings of fourteen digits, year first, sort
  // in order of time, which is why comparing text is enough.
  const std::string before = stamp(std::time(nullptr));
  const std::string url = URLAddTimeStump::urlAddTimeStump("https://h/p?x=1");
  const std::string after = stamp(std::time(nullptr));
  std::smatch m;
  // The match keeps iterators into url, so url has to be a named string that outlives m. The
  // assertion stops the test before m[1] is read from a failed match.
  ASSERT_TRUE(std::regex_match(url, m, std::regex(R"(https://h/p\?x=1&t=(\d{14}))"))) << url;
  EXPECT_GE(m[1].str(), before);
  EXPECT_LE(m[1].str(), after);
}

#ifdef SORVANE_HAVE_DEVSERVER

using devserver::DevServer;
using devserver::DevServerOptions;
using devserver::Fault;

// One local HTTPS server for the suite; each test sets its fault.
class ConnectionOverHttpsTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The port is known only after start() succeeds,
  // and real() needs it.
  static void SetUpTestSuite() {
    server_ = new DevServer();
    DevServerOptions o;
    o.assets_dir = SORVANE_SOURCE_ASSETS;
    o.data_dir = test::tempDir("devserver");
    o.log = [](const std::string&) {};
    auto started = server_->start(o);
    ASSERT_TRUE(started.ok) << started.error;
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Puts back the two things a test may change on the shared server, the fault and the document.
  // Redirects are not removed. It is also called by hand between the cases of a table.
  void TearDown() override {
    server_->setFault(Fault{});
    server_->setMasterData(test::shippedAssets() +
                           "/Server/hx-json-bucket/app_master/sorvane.json");
  }

  // The suffix goes behind the port and becomes the start of the path: with /to-http the download
  // asks for /to-http/hx-json-bucket/..., which is where the redirects are registered. An empty ca
  // means the authority of the suite's own server.
  static WorldOptions real(const std::string& host_suffix = "", const std::string& ca = "") {
    WorldOptions o;
    o.settings.set("master_data_host",
                   "127.0.0.1:" + std::to_string(server_->port()) + host_suffix);
    o.ca_file = ca.empty() ? server_->caFile() : ca;
    return o;
  }

  static DevServer* server_;
};

DevServer* ConnectionOverHttpsTest::server_ = nullptr;

TEST_F(ConnectionOverHttpsTest, TheShippedDocumentMakesEveryStepWinnable) {
  Download d(real());
  EXPECT_EQ(d.run(), kSuccess);
  EXPECT_EQ(d.log().count("--->" + escapeControls(shippedText())), 1);
  expectEveryStepWinnable(*d.data);
  EXPECT_EQ(d.data->NORMAL_RECTANGLE_PERCENT, "40,20,40");
  // The server is shared, so its list may hold requests of earlier tests; the last one is this
  // download's.
  const auto targets = server_->requests();
  ASSERT_FALSE(targets.empty());
  EXPECT_TRUE(std::regex_match(targets.back(),
                               std::regex(R"(/hx-json-bucket/app_master/sorvane\.json\?t=\d{14})")))
      << targets.back();
}

// A one-shot plain-HTTP answer on a local port, served from the test's own frame loop.
class PlainHttpPort {
 public:
  PlainHttpPort() {
    // Non-blocking, so that accept() returns at once with an error when nobody is waiting. serve()
    // shares its thread with the frames and would otherwise stop them.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    // The address was bound with port 0, which lets the system choose a free one; getsockname()
    // then tells which it was.
    port_ = ntohs(a.sin_port);
  }
  ~PlainHttpPort() { ::close(fd_); }
  int port() const { return port_; }
  // Called once a frame and does nothing until a client has connected. It answers without reading
  // what was sent, and with the shipped document, so a download that accepted plain HTTP would
  // succeed and be noticed.
  void serve() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    const std::string& body = shippedText();
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)!::write(c, answer.data(), answer.size());
    ::close(c);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(ConnectionOverHttpsTest, TransportFaultsEndInTheErrorStatus) {
  const std::string dir = test::tempDir("faults");
  const std::string huge = dir + "/huge.json";
  {
    // Valid JSON just over the cap.
    std::ofstream out(huge, std::ios::binary);
    // The padding is 16 bytes over 4 MiB and the JSON around it adds 10, so the file is 26 bytes
    // over the cap. Being valid, it can fail by its size only. The block closes the stream, which
    // writes the rest out before the server reads the file.
    out << "{\"pad\":\"" << std::string((4u << 20) + 16, 'x') << "\"}";
  }
  // A certificate authority that did not sign the server's certificate.
  std::string other_ca;
  {
    // A second server with a data directory of its own supplies a different authority. It is
    // needed only for that file's path and is gone at the end of the block.
    DevServer other;
    DevServerOptions o;
    o.assets_dir = SORVANE_SOURCE_ASSETS;
    o.data_dir = test::tempDir("other-ca");
    o.log = [](const std::string&) {};
    auto started = other.start(o);
    ASSERT_TRUE(started.ok) << started.error;
    other_ca = started.ca_file;
  }
  const std::string path = DevServer::kMasterDataPath;
  const std::string plain_target = "http://127.0.0.1:" + std::to_string(server_->port()) + path;
  // The prefixes match the host suffixes in the table below, and the rest of the path is the one
  // the downloader appends.
  server_->addRedirect("/to-http" + path, plain_target);
  server_->addRedirect("/to-file" + path, "file:///etc/hostname");
  server_->addRedirect("/to-https" + path, server_->url(path));
  PlainHttpPort plain;

  struct Case {
    const char* name;
    // Runs just before the download, since TearDown() after the previous case has reset the
    // server.
    std::function<void()> arrange;
    WorldOptions options;
    bool body_logged;  // an answer without a transport error is logged before it is parsed
    int status;
  };
  const std::vector<Case> cases = {
      {"status 500", [] { server_->setFault(*Fault::parse("status:500")); }, real(), false, kError},
      {"status 404", [] { server_->setFault(*Fault::parse("status:404")); }, real(), false, kError},
      {"empty body", [] { server_->setFault(*Fault::parse("empty")); }, real(), true, kError},
      {"truncated body", [] { server_->setFault(*Fault::parse("truncate")); }, real(), false,
       kError},
      {"random bytes", [] { server_->setFault(*Fault::parse("garbage")); }, real(), true, kError},
      {"a body over 4 MiB", [&] { server_->setMasterData(huge); }, real(), false, kError},
      {"an untrusted certificate", [] {}, real("", other_ca), false, kError},
      {"a plain http server", [] {},
       [&] {
         // Starts from real() to keep the certificate authority and then replaces the host, so
         // only the missing encryption differs.
         WorldOptions o = real();
         o.settings.set("master_data_host", "127.0.0.1:" + std::to_string(plain.port()));
         return o;
       }(),
       false, kError},
      {"a redirect to plain http", [] {}, real("/to-http"), false, kError},
      {"a redirect to a file", [] {}, real("/to-file"), false, kError},
      {"a redirect that stays on https", [] {}, real("/to-https"), true, kSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Download d(c.options);
    // Served in every case; where nobody connects to the plain port it has no effect.
    EXPECT_EQ(d.run([&] { plain.serve(); }), c.status);
    EXPECT_EQ(d.log().contains("--->"), c.body_logged);
    if (c.status == kError) {
      EXPECT_FALSE(d.data->getStage_MENU(0));
    }
    // The framework calls this only after the whole test, so without it a fault or the huge
    // document would carry over into the next case.
    TearDown();
  }
}

TEST_F(ConnectionOverHttpsTest, AServerThatNeverAnswersTimesOutOnTheGameClock) {
  server_->setFault(*Fault::parse("hang"));
  Download d(real());
  d.tw->time().timeScale = 100;  // 20 s of game clock in a dozen frames
  // Real time this time: the limit of 10 seconds lies below the 20 that run() allows, so it proves
  // that the scaled game clock ended the wait.
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(d.run(), kError);
  EXPECT_EQ(d.log().count("www Timeout"), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_FALSE(d.tw->http().busy());  // the hanging transfer was aborted
}

#endif  // SORVANE_HAVE_DEVSERVER

}  // namespace
}  // namespace sorvane
