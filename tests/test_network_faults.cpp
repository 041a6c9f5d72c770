// Network faults end to end, through the whole game against local data servers: every way the
// master-data download can fail ends in the network error popup with a retry that works, and
// every way the cross-promotion ad can fail closes the ad and leaves the game playable. Nothing
// but web addresses is ever opened.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/rere_code.h"
#include "data/connection_code.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "game/main_process_code.h"
#include "scenes/resource_code.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

using devserver::DevServer;
using devserver::DevServerOptions;
using devserver::Fault;
using MPC = MainProcessCode;

// Runs the whole game against HTTPS servers on the loopback address and disturbs one download per
// case. The fixture keeps four servers for the suite; a case arranges its fault on them and then
// builds a new NetGame, so the fault is in place before the first request. NetGame::run() steps
// frames until a condition holds and, through each_frame, also answers the plain HTTP port, which
// has no thread of its own. Faults and documents stay on the servers until reset(), which has to
// run before the next case.
constexpr const char* kMasterPath = DevServer::kMasterDataPath;

// A local port that answers every connection with plain HTTP, served from the test's frame loop.
class PlainHttpPort {
 public:
  PlainHttpPort() {
    // Non-blocking, so that accept() in serve() returns -1 at once when no connection waits; a
    // blocking socket would stop the frame loop.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // The port stays 0, so the system picks a free one, and getsockname() below reads it back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~PlainHttpPort() { ::close(fd_); }
  int port() const { return port_; }
  // Answers the waiting connections without reading a request. A client that begins a TLS
  // handshake gets plain text where it expects a TLS record, hence the "wrong version number" in
  // the cases.
  void serve() const {
    for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) {
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
          "Connection: close\r\n\r\n{}";
      (void)!::write(c, answer.data(), answer.size());
      ::close(c);
    }
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
  // The socket is bound to get a number from the system but never listens, so a connection to that
  // port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string host(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string pngOf(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.assign(static_cast<size_t>(w) * h * 4, 180);
  const std::vector<uint8_t> bytes = encodePng(t);
  return std::string(bytes.begin(), bytes.end());
}

// The shipped game on real HTTPS: the master data from one host, the cross-promotion endpoint at
// another address, trusting the certificate authority of the local servers.
struct NetGame {
  NetGame(const std::string& master_host, const std::string& endpoint, const std::string& ca)
      : tw(test::shippedAssets(), test::tempDir("net"), options(master_host, endpoint, ca)) {
    tw->loadScene("Scenes/Main");
    main = tw->findComponent<MPC>();
    connection = tw->findComponent<ConnectionCode>();
    manager = tw->findComponent<AdManager>();
  }
  // Static because it runs while tw is still being initialised. It replaces two addresses in the
  // shipped settings; if build.json does not parse, those two are all that is set here.
  static WorldOptions options(const std::string& master_host, const std::string& endpoint,
                              const std::string& ca) {
    WorldOptions o;
    std::ifstream in(test::shippedAssets() + "/Config/build.json");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (ParseResult parsed = parseJson(text); parsed.value) o.settings = *parsed.value;
    o.settings.set("master_data_host", master_host);
    o.settings.set("cross_promotion_endpoint", endpoint);
    o.ca_file = ca;
    return o;
  }

  // Frames until done() holds, at most max. With network waits, a frame with a transfer in flight
  // gives it a little wall time, as the headless loop does; without, time-outs come quickly.
  bool run(const std::function<bool()>& done, int max, bool network_waits = true) {
    // done() is tested before each frame and once more after the last, so a condition that the
    // final frame brings about still counts.
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      if (each_frame) each_frame();
      if (network_waits && tw->http().busy()) tw->http().wait(5);
      tw.frames(1);
    }
    return done();
  }
  // True when an active collider of that name has its centre on the screen, edges included.
  // Objects can share a name, so one off the screen does not end the search.
  bool reachable(const std::string& name) {
    for (Collider2D* c : activeCollidersInDrawOrder(*tw)) {
      if (c->gameObject().name() != name) continue;
      const Vec2 s = tw->mainCamera()->worldToScreen(c->worldCenter(), tw->screenSize());
      const Vec2 size = tw->screenSize();
      if (s.x >= 0 && s.y >= 0 && s.x <= size.x && s.y <= size.y) return true;
    }
    return false;
  }
  bool shown(const std::string& path) {
    GameObject* o = tw->find(path);
    return o && o->activeInHierarchy();
  }
  void expectOnlyWebAddressesOpened() {
    for (const std::string& url : tw.platform.opened_urls)
      EXPECT_TRUE(url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) << url;
  }
  // Through loading and the opening (skipped) to the title.
  void toTitle() {
    ASSERT_TRUE(run([&] { return main->main_state == MPC::STATE_OPENING; }, 900));
    ASSERT_TRUE(run([&] { return reachable("INPUT_BUTTON_SKIP"); }, 120));
    tw.tap("INPUT_BUTTON_SKIP");
  }

  test::TestWorld tw;
  MPC* main = nullptr;
  ConnectionCode* connection = nullptr;
  AdManager* manager = nullptr;
  // Optional. What it captures must outlive the game, so the tests declare the plain port outside
  // the case loop.
  std::function<void()> each_frame;
};

// The servers of the suite. "good" serves the shipped document; "bad" shares its certificate and
// plays the faults; "pictures" shares it too and serves what a case puts there; "stranger" has a
// certificate of its own, which the game does not trust.
class NetworkFaults : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Three servers get this one folder and so share an authority: the CA file of good_ covers
    // bad_ and pictures_ too.
    const std::string certs = test::tempDir("net-certs");
    good_ = start(certs);
    bad_ = start(certs);
    pictures_ = start(certs);
    stranger_ = start(test::tempDir("net-stranger"));
    dir_ = new std::string(test::tempDir("net-files"));
  }
  static void TearDownTestSuite() {
    for (DevServer** s : {&good_, &bad_, &pictures_, &stranger_}) {
      delete *s;
      *s = nullptr;
    }
    delete dir_;
    dir_ = nullptr;
  }
  // Also covers an ASSERT that leaves a test in the middle of a case, before the loop's own
  // reset() is reached.
  void TearDown() override { reset(); }
  // Restores the two servers that cases change. Redirects are left alone: the tests add them once,
  // ahead of their loops, and later cases still need them.
  static void reset() {
    bad_->setFault(Fault{});
    pictures_->setFault(Fault{});
    const std::string shipped =
        test::shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json";
    bad_->setMasterData(shipped);
    pictures_->setMasterData(shipped);
  }
  static DevServer* start(const std::string& certs) {
    auto* s = new DevServer();
    DevServerOptions o;
    o.assets_dir = SORVANE_SOURCE_ASSETS;
    o.data_dir = certs;
    o.log = [](const std::string&) {};
    const auto started = s->start(o);
    EXPECT_TRUE(started.ok) << started.error;
    return s;
  }
  static std::string file(const std::string& name) { return *dir_ + "/" + name; }
  // Unlike closedPort(), this port did have a server on it, which is stopped before the number is
  // handed out.
  static int stoppedPort() {
    DevServer s;
    DevServerOptions o;
    o.assets_dir = SORVANE_SOURCE_ASSETS;
    o.data_dir = test::tempDir("net-stopped");
    o.log = [](const std::string&) {};
    const int port = s.start(o).port;
    s.stop();
    return port;
  }

  // Static because GoogleTest makes a new fixture object for each test, while the servers are
  // shared by the suite.
  static DevServer* good_;
  static DevServer* bad_;
  static DevServer* pictures_;
  static DevServer* stranger_;
  static std::string* dir_;
};

DevServer* NetworkFaults::good_ = nullptr;
DevServer* NetworkFaults::bad_ = nullptr;
DevServer* NetworkFaults::pictures_ = nullptr;
DevServer* NetworkFaults::stranger_ = nullptr;
std::string* NetworkFaults::dir_ = nullptr;

// Each failing case repairs the network and retries in the same game, so the error state must be
// one the player can leave. The last case shows that a merely slow answer raises no popup.
TEST_F(NetworkFaults, EveryMasterDataFailureShowsTheErrorPopupAndTheRetryWorks) {
  const PlainHttpPort plain;
  const std::string bad = host(bad_->port());
  bad_->addRedirect(std::string("/to-http") + kMasterPath,
                    "http://" + host(plain.port()) + kMasterPath);
  bad_->addRedirect(std::string("/to-file") + kMasterPath, "file:///etc/hostname");
  bad_->addRedirect(std::string("/to-ftp") + kMasterPath, "ftp://" + bad + kMasterPath);
  // 4194304 + 16 filler characters and 10 around them make 4194330 bytes. The JSON is well formed,
  // so its size is the one thing to refuse.
  writeFile(file("over-cap.json"), "{\"pad\":\"" + std::string((4u << 20) + 16, 'x') + "\"}");

  struct Case {
    const char* name;
    // The redirect cases add a path after the port, so that the request meets the redirect
    // registered under that prefix.
    std::string master_host;
    std::function<void()> arrange;
    float time_scale;  // the cases that wait for the 20 s time-out run the game clock faster
    bool fails;
    const char* reason;  // in the log
  };
  // At a time scale of 20 the 20 s time-out passes in 1 s of unscaled time. Empty and random
  // answers are matched by the log's "--->" alone; the slow good one must have "{" right after it.
  const std::vector<Case> cases = {
      {"connection refused", host(closedPort()), [] {}, 1, true, "Couldn't connect"},
      {"a stopped server", host(stoppedPort()), [] {}, 1, true, "Couldn't connect"},
      {"a server that never answers", bad, [] { bad_->setFault(*Fault::parse("hang")); }, 20, true,
       "www Timeout"},
      {"status 500", bad, [] { bad_->setFault(*Fault::parse("status:500")); }, 1, true,
       "failed: HTTP 500"},
      {"an empty answer", bad, [] { bad_->setFault(*Fault::parse("empty")); }, 1, true, "--->"},
      {"a truncated answer", bad, [] { bad_->setFault(*Fault::parse("truncate")); }, 1, true,
       "transfer closed with"},
      {"random bytes", bad, [] { bad_->setFault(*Fault::parse("garbage")); }, 1, true, "--->"},
      {"an answer after the time-out", bad, [] { bad_->setFault(*Fault::parse("delay:3000")); }, 20,
       true, "www Timeout"},
      {"an untrusted certificate", host(stranger_->port()), [] {}, 1, true,
       "SSL certificate problem"},
      {"a plain http server", host(plain.port()), [] {}, 1, true, "wrong version number"},
      {"a redirect to plain http", bad + "/to-http", [] {}, 1, true,
       "Protocol \"http\" not supported"},
      {"a redirect to a file", bad + "/to-file", [] {}, 1, true, "Protocol \"file\" not supported"},
      {"a redirect to ftp", bad + "/to-ftp", [] {}, 1, true, "Protocol \"ftp\" not supported"},
      {"a body over the cap", bad, [] { bad_->setMasterData(file("over-cap.json")); }, 1, true,
       "body too large"},
      {"a slow answer within the time-out", bad, [] { bad_->setFault(*Fault::parse("delay:300")); },
       1, false, "--->{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // The ad endpoint is on the good server, so the master data is the one download under test.
    NetGame g(c.master_host, good_->url(DevServer::kCrossPromotionPath), good_->caFile());
    g.each_frame = [&] { plain.serve(); };
    g.tw.frames(1);
    g.tw->time().timeScale = c.time_scale;
    if (!c.fails) {
      EXPECT_TRUE(g.run([&] { return g.main->main_state == MPC::STATE_OPENING; }, 900));
      EXPECT_FALSE(g.main->popup_network_error);
      EXPECT_TRUE(g.tw->log().contains(c.reason)) << c.reason;
      reset();
      continue;
    }
    ASSERT_TRUE(g.run([&] { return g.main->popup_network_error; }, 2400));
    // Back to normal before the retry, whose own time-out would otherwise run 20 times as fast
    // too.
    g.tw->time().timeScale = 1;
    EXPECT_EQ(g.main->main_state, MPC::STATE_RESOURCE);
    EXPECT_EQ(g.main->sub_state, ResourceCode::SUB_ERROR);
    EXPECT_TRUE(g.tw.platform.opened_urls.empty());
    EXPECT_TRUE(g.tw->log().contains(c.reason)) << c.reason;

    // CLOSE on the popup, then the retry button; the network is fine again.
    g.tw.tap("INPUT_BUTTON_CLOSE");
    EXPECT_FALSE(g.main->popup_network_error);
    // The retry button has the same name as the popup's, so wait until a collider of that name can
    // be reached again.
    ASSERT_TRUE(g.run([&] { return g.reachable("INPUT_BUTTON_CLOSE"); }, 60));
    reset();
    // reset() repairs bad_, but it cannot open a closed port, make the stranger trusted or remove
    // a redirect, so the address itself moves to the good server.
    g.connection->API_DATA_TABLE = good_->url(ConnectionCode::API_DATA_TABLE_PATH);
    g.tw.tap("INPUT_BUTTON_CLOSE");
    EXPECT_TRUE(g.run([&] { return g.main->main_state == MPC::STATE_OPENING; }, 900));
    EXPECT_FALSE(g.main->popup_network_error);
  }
}

// The master data comes from the good server, so the game reaches the title and the ad alone meets
// the fault. START must then still lead into a stage.
TEST_F(NetworkFaults, EveryCrossPromotionFailureClosesTheAdAndTheGameGoesOn) {
  const PlainHttpPort plain;
  const std::string cross = DevServer::kCrossPromotionPath;
  bad_->addRedirect("/to-http" + cross, "http://" + host(plain.port()) + cross);
  bad_->addRedirect("/to-file" + cross, "file:///etc/hostname");
  // The addresses are ones that other cases accept, and 300 << 10 adds 307200 filler characters,
  // so its length is what gets it refused.
  writeFile(file("answer-over-cap.json"),
            "{\"app_url\":\"https://example.org/a\",\"image_url\":\"" +
                pictures_->url(kMasterPath) + "\",\"pad\":\"" + std::string(300 << 10, 'x') +
                "\"}");
  // Answers whose picture is at the pictures server.
  auto answer = [](const std::string& name, const std::string& app, const std::string& image) {
    writeFile(file(name), "{\"app_url\":\"" + app + "\",\"image_url\":\"" + image + "\"}");
    return file(name);
  };
  // setMasterData() is given whichever file a case needs, so the master data path doubles as the
  // address of the picture.
  const std::string picture = pictures_->url(kMasterPath);
  const std::string wide = answer("wide.json", "https://example.org/a", picture);
  const std::string file_image =
      answer("file-image.json", "https://example.org/a", "file:///etc/hostname");
  const std::string script_app = answer("script-app.json", "javascript:alert(1)", picture);
  // 4096 by 16 is 65536 pixels, far fewer than 2048 by 2048, so this picture is refused for its
  // width and not its area.
  writeFile(file("wide.png"), pngOf(4096, 16));
  // 4194368 bytes that are no PNG at all; the expected reason is the size, not a decoding error.
  writeFile(file("huge.png"), std::string((4u << 20) + 64, 'p'));
  writeFile(file("poster.png"), pngOf(400, 600));

  struct Case {
    const char* name;
    std::string endpoint;
    std::function<void()> arrange;
    bool times_out;      // waits for the 60 s time-out: no wall time for the transfer
    bool shown;          // the ad comes up (its tap must then open nothing)
    const char* reason;  // in the log
  };
  const std::string at_bad = bad_->url(cross);
  const std::string bad_document = bad_->url(kMasterPath);  // whatever a case puts there
  // Captures copies, because some of the paths passed in are temporaries and the function is
  // called later, from the loop.
  auto serve = [](const std::string& document, const std::string& image) {
    return [document, image] {
      bad_->setMasterData(document);
      pictures_->setMasterData(image);
    };
  };
  const std::vector<Case> cases = {
      {"connection refused", "https://" + host(closedPort()) + cross, [] {}, false, false,
       "Couldn't connect"},
      {"a stopped server", "https://" + host(stoppedPort()) + cross, [] {}, false, false,
       "Couldn't connect"},
      {"a server that never answers", at_bad, [] { bad_->setFault(*Fault::parse("hang")); }, true,
       false, "Connection time out!"},
      {"status 500", at_bad, [] { bad_->setFault(*Fault::parse("status:500")); }, false, false,
       "Server error code =[HTTP 500]"},
      {"an empty answer", at_bad, [] { bad_->setFault(*Fault::parse("empty")); }, false, false,
       "connecting....."},
      {"a truncated answer", at_bad, [] { bad_->setFault(*Fault::parse("truncate")); }, false,
       false, "transfer closed with"},
      {"random bytes", at_bad, [] { bad_->setFault(*Fault::parse("garbage")); }, false, false,
       "JSON Decode Failed"},
      {"an answer after the time-out", at_bad, [] { bad_->setFault(*Fault::parse("delay:30000")); },
       true, false, "Connection time out!"},
      {"an untrusted certificate", stranger_->url(cross), [] {}, false, false,
       "SSL certificate problem"},
      {"a plain http server", "https://" + host(plain.port()) + cross, [] {}, false, false,
       "wrong version number"},
      {"a redirect to plain http", bad_->url("/to-http" + cross), [] {}, false, false,
       "Protocol \"http\" not supported"},
      {"a redirect to a file", bad_->url("/to-file" + cross), [] {}, false, false,
       "Protocol \"file\" not supported"},
      {"an answer over the cap", bad_document,
       serve(file("answer-over-cap.json"), file("poster.png")), false, false,
       "Server error code =[body too large]"},
      {"a picture over the pixel cap", bad_document, serve(wide, file("wide.png")), false, false,
       "more than 2048x2048"},
      {"a picture over the byte cap", bad_document, serve(wide, file("huge.png")), false, false,
       "image not usable: body too large"},
      {"a picture that is a file", bad_document, serve(file_image, file("poster.png")), false,
       false, "image address refused"},
      {"a picture that never comes", bad_document,
       [&] {
         // The trailing call runs the returned function at once. The hang is on pictures_ alone,
         // so the answer arrives and the picture does not.
         serve(wide, file("poster.png"))();
         pictures_->setFault(*Fault::parse("hang"));
       },
       true, false, "image download timed out"},
      {"a promoted app that is a script", bad_document, serve(script_app, file("poster.png")),
       false, true, "open URL refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    NetGame g(host(good_->port()), c.endpoint, good_->caFile());
    g.each_frame = [&] { plain.serve(); };
    g.toTitle();
    // An ad that comes up by mistake also ends the wait, and then fails the check for "closed"
    // below instead of using up the frames.
    const auto ended = [&] { return g.manager->state == "closed" || g.manager->state == "shown"; };
    // For the 60 s time-out to fall within 4800 frames, a frame must advance the game clock by at
    // least 12.5 ms.
    ASSERT_TRUE(g.run(ended, 4800, !c.times_out)) << g.manager->state;
    if (c.shown) {
      ASSERT_EQ(g.manager->state, "shown");
      ASSERT_TRUE(g.run([&] { return g.reachable("AdImage"); }, 120));
      g.tw.tap("AdImage");
    }
    // Holds for both kinds: a failed ad has closed itself, and a shown one must close at the tap
    // although its address is refused.
    EXPECT_EQ(g.manager->state, "closed");
    EXPECT_TRUE(g.tw->log().contains(c.reason)) << c.reason;
    EXPECT_TRUE(g.tw.platform.opened_urls.empty());
    // Closed also means parked off the screen with the image hidden, out of the way of the taps
    // that follow.
    EXPECT_EQ(g.tw->findByName("AdManager")->localPosition(), RERECode::OFF_SCREEN);
    EXPECT_FALSE(g.shown("AdManager/AdCanvas/AdImage"));

    // Nothing of the ad is left in the way: the title's START leads on.
    ASSERT_TRUE(g.run([&] { return g.main->main_state == MPC::STATE_INTRO; }, 600));
    ASSERT_TRUE(g.run([&] { return g.reachable("INPUT_BUTTON_START"); }, 600));
    // A condition that never holds makes run() a plain wait of 60 frames.
    g.run([] { return false; }, 60);  // the title's buttons settle in
    g.tw.tap("INPUT_BUTTON_START");
    EXPECT_TRUE(g.run([&] { return g.main->main_state == MPC::STATE_STAGE; }, 300));
    // The list was empty before START, so this covers what was opened since.
    g.expectOnlyWebAddressesOpened();
    reset();
  }
}

}  // namespace
}  // namespace sorvane

#endif  // SORVANE_HAVE_DEVSERVER
