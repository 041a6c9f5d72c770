// The cross-promotion client: the request and its bad outcomes, the image download and fades, a
// tap on the image or the close control, the overlay taking every other tap, only web addresses
// opened, and one run against the local data server.
#include <gtest/gtest.h>

#include <chrono>

#include "ad_fixture.h"
#include "ads/rere_code.h"
#include "engine/renderables.h"
#include "engine/texture.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/ad_image.h"
#include "tools/devserver/dev_server.h"
#endif

namespace sorvane {
namespace {

using test::AdGame;
using test::FakeAnswer;

// Makes a picture file as a server would send it. Each byte is 200, alpha included, so the pixels
// are one even, partly transparent grey; the tests care about the size alone.
std::vector<uint8_t> png(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
  return encodePng(t);
}

const char* kGood =
    R"({"app_url":"https://example.org/app","image_url":"https://ads.test/api/image.png"})";

// A booted game whose ad server answers as told, with a 400 x 600 picture behind the image
// address.
struct Promo : AdGame {
  // Answers are keyed by path, without the host, and go in before the game boots. A test may still
  // replace one until load() asks for it.
  explicit Promo(FakeAnswer answer) {
    web->answers["/api/index"] = std::move(answer);
    web->answers["/api/image.png"] = FakeAnswer::data(png(400, 600));
    boot();
  }
  void load() {
    tw->sendMessage("RERECode", "LoadRERE");
    tw.frames(3);  // wait, connect, answer (the fake image is there at once)
  }
  // The overlay is moved, not switched off, so its place tells whether it is up. Any position
  // other than exactly ON_SCREEN counts as off.
  bool onScreen() { return tw->findByName("AdManager")->localPosition() == RERECode::ON_SCREEN; }
  float alpha() const { return manager->canvasGroup()->alpha; }
  // Matches the whole text and the level: the same words logged as a plain line do not count,
  // which is why plain lines are counted separately below.
  bool warned(const std::string& text) {
    for (const auto& l : log().lines())
      if (l.level == Log::Level::Warning && l.text == text) return true;
    return false;
  }
};

TEST(CrossPromotion, AGoodAnswerFadesTheImageIn) {
  Promo p{FakeAnswer(kGood)};
  EXPECT_FALSE(p.onScreen()) << "moved away at start";
  EXPECT_FALSE(p.active("AdManager/AdCanvas/AdImage"));
  // Set before load(), because the first fade step already falls within its three frames.
  p.manager->fadeInSpeed = 0.5f;
  p.load();
  const test::FakeTransfer* request = p.web->last("/api/index");
  ASSERT_NE(request, nullptr);
  EXPECT_NE(
      request->address.find("/api/index?func_id=1&interstitial_registration_id=sorvane-android"),
      std::string::npos);
  EXPECT_TRUE(p.onScreen());
  EXPECT_TRUE(p.active("AdManager/AdCanvas/AdImage"));
  EXPECT_TRUE(p.active("AdManager/AdCanvas/AdBG"));
  EXPECT_EQ(p.manager->interstitialAdAppUrl, "https://example.org/app");
  EXPECT_EQ(p.tw->field("RERECode.mAdManager")->asString(), "AdManager");
  EXPECT_GT(p.tw->field("NetworkManagerHost.m_fTime")->asNumber(), 0.0);
  ASSERT_NE(p.manager->adImage->texture, nullptr);
  EXPECT_FLOAT_EQ(p.manager->adImage->size.x, 400 / AdManager::PIXELS_PER_UNIT);
  EXPECT_FLOAT_EQ(p.manager->adImage->size.y, 600 / AdManager::PIXELS_PER_UNIT);

  // With speed 0.5 the alpha climbs twice the frame time a step: full after half a second.
  const float first = p.alpha();
  // One step has already run inside load(): 2 x 1/60 = 0.033.
  EXPECT_NEAR(first, 2.0f / 60, 1e-4);
  p.tw.frames(1);
  EXPECT_NEAR(p.alpha() - first, 2.0f / 60, 1e-4);
  p.tw.frames(27);  // 29 steps
  // After 1 + 1 + 27 = 29 steps alpha is 58/60, about 0.967.
  EXPECT_LT(p.alpha(), 1.0f);
  // Step 30 should reach 60/60, but rounding in the float sum may leave it just short, so there is
  // one step to spare. The exact 1.0 after it also shows that alpha is capped, as 31 steps would
  // make 62/60.
  p.tw.frames(2);
  EXPECT_EQ(p.alpha(), 1.0f);
  EXPECT_EQ(p.manager->state, "shown");
}

TEST(CrossPromotion, BadOutcomesCloseTheOverlayWithTheirLines) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    std::vector<std::string> warnings;
    const char* plain;  // a plain line expected, or ""
  };
  // A missing key and a key of the wrong type end in the same client warning but differ in the
  // lookup's own line, so each has its own case.
  const std::vector<Case> cases = {
      {"server error",
       FakeAnswer("", "HTTP 503"),
       {"AdRequestCompletedCallback: Server error code =[HTTP 503]"},
       ""},
      {"empty body", FakeAnswer(""), {}, "connecting....."},
      {"garbage",
       FakeAnswer("\x89PNG{{not json"),
       {"AdRequestCompletedCallback: JSON Decode Failed text =[\x89PNG{{not json]"},
       ""},
      {"a list, not an object",
       FakeAnswer("[1,2]"),
       {"AdRequestCompletedCallback: JSON Decode Failed text =[[1,2]]"},
       ""},
      {"no app address",
       FakeAnswer(R"({"image_url":"https://ads.test/api/image.png"})"),
       {"JsonUtility#GetData not found key=[app_url]",
        "AdRequestCompletedCallback app url not found"},
       "JsonUtility#GetData fail type=string  key=[app_url]"},
      {"no image address",
       FakeAnswer(R"({"app_url":"https://example.org/app"})"),
       {"JsonUtility#GetData not found key=[image_url]",
        "AdRequestCompletedCallback image url not found"},
       "JsonUtility#GetData fail type=string  key=[image_url]"},
      {"an image address that is a number",
       FakeAnswer(R"({"app_url":"https://a","image_url":3})"),
       {"JsonUtility#GetData not match type. needType=string valueType=long key=[image_url]",
        "AdRequestCompletedCallback image url not found"},
       ""},
  };
  for (const Case& c : cases) {
    Promo p{c.answer};
    p.load();
    EXPECT_FALSE(p.onScreen()) << c.name;
    EXPECT_FALSE(p.active("AdManager/AdCanvas/AdImage")) << c.name;
    EXPECT_EQ(p.manager->state, "closed") << c.name;
    for (const std::string& w : c.warnings) EXPECT_TRUE(p.warned(w)) << c.name << ": " << w;
    if (*c.plain) {
      EXPECT_EQ(p.log().count(c.plain), 1) << c.name;
    }
    // A bad answer must end the run before the image is asked for; last() gives null when the path
    // had no request.
    EXPECT_EQ(p.web->last("/api/image.png"), nullptr) << c.name;
  }
  // The missing image address leaves the app address of the answer, and dumps the object twice.
  Promo p{FakeAnswer(R"({"app_url":"https://example.org/app"})")};
  p.load();
  EXPECT_EQ(p.manager->interstitialAdAppUrl, "https://example.org/app");
  EXPECT_EQ(p.log().count("===== START ========================="), 2);
  EXPECT_FALSE(p.warned("connecting....."));
  // The lookup's own lines and dump come first, then the client's warning and its dump.
  std::vector<std::string> order;
  // rfind from position 0 is a starts-with test. Other lines the game logs are dropped, so the
  // exact comparison below depends on these three prefixes alone.
  for (const auto& l : p.log().lines())
    if (l.text.rfind("JsonUtility", 0) == 0 || l.text.rfind("AdRequest", 0) == 0 ||
        l.text.rfind("=====", 0) == 0)
      order.push_back(l.text);
  EXPECT_EQ(order, (std::vector<std::string>{
                       "JsonUtility#GetData not found key=[image_url]",
                       "JsonUtility#GetData fail type=string  key=[image_url]",
                       "===== START =========================",
                       "====== END ========================",
                       "AdRequestCompletedCallback image url not found",
                       "===== START =========================",
                       "====== END ========================",
                   }));
}

TEST(CrossPromotion, NoAnswerInSixtySecondsIsATimeOut) {
  // The transfer does not finish, so the client's own count must end the wait.
  Promo p{FakeAnswer::hang()};
  p.load();
  // At 60 frames a second, 3 + 59 x 60 = 3543 frames is still short of the 3600 that make sixty
  // seconds; 62 more give 3605, just past it.
  p.tw.frames(59 * 60);
  EXPECT_FALSE(p.warned("AdRequestCompletedCallback: Connection time out!"));
  p.tw.frames(62);
  EXPECT_TRUE(p.warned("AdRequestCompletedCallback: Connection time out!"));
  EXPECT_FALSE(p.onScreen());
}

// A picture that cannot be shown takes the overlay down instead of leaving an invisible
// background that swallows every tap.
TEST(CrossPromotion, AnImageThatCannotBeShownClosesTheOverlay) {
  struct Case {
    const char* name;
    const char* image_url;
    FakeAnswer image;
  };
  const Case cases[] = {
      {"not a picture", "https://ads.test/api/image.png", FakeAnswer("<html>")},
      {"too wide", "https://ads.test/api/image.png", FakeAnswer::data(png(2049, 10))},
      {"download error", "https://ads.test/api/image.png", FakeAnswer("", "HTTP 404")},
      {"not a web address", "file:///etc/passwd", FakeAnswer("")},
      {"plain http", "http://ads.test/api/image.png", FakeAnswer::data(png(64, 64))},
  };
  for (const Case& c : cases) {
    Promo p{FakeAnswer(std::string(R"({"app_url":"https://example.org/app","image_url":")") +
                       c.image_url + "\"}")};
    p.web->answers["/api/image.png"] = c.image;
    p.load();
    EXPECT_FALSE(p.onScreen()) << c.name;
    EXPECT_FALSE(p.active("AdManager/AdCanvas/AdBG")) << c.name;
    EXPECT_TRUE(p.log().contains("ShowAd: ")) << c.name;
  }
  for (const char* never : {"file:///x.png", "http://ads.test/api/image.png"}) {
    Promo p{FakeAnswer(std::string(R"({"app_url":"https://a","image_url":")") + never + "\"}")};
    p.load();
    EXPECT_EQ(p.web->last(std::string(never).substr(0, 7)), nullptr) << never << " never fetched";
  }
}

TEST(CrossPromotion, ATapOnTheImageDuringTheFadeOpensTheAppAndHidesTheAd) {
  Promo p{FakeAnswer(kGood)};
  p.manager->fadeInSpeed = 0;  // one second
  p.load();
  // One step in load() and ten here make 11/60, about 0.18: between the bounds below, so the tap
  // lands in mid-fade.
  p.tw.frames(10);
  ASSERT_GT(p.alpha(), 0.1f);
  ASSERT_LT(p.alpha(), 0.5f);
  p.tw.tap("AdImage");
  EXPECT_EQ(p.tw.platform.opened_urls, std::vector<std::string>{"https://example.org/app"});
  EXPECT_TRUE(p.manager->adClicked);
  EXPECT_EQ(p.alpha(), 0.0f);
  EXPECT_FALSE(p.active("AdManager/AdCanvas/AdImage"));
  EXPECT_FALSE(p.onScreen());
  // A fade still running would add 30/60 = 0.5 in these frames.
  p.tw.frames(30);
  EXPECT_EQ(p.alpha(), 0.0f) << "the fade stopped";
}

TEST(CrossPromotion, OnlyWebAddressesOfThePromotedAppAreOpened) {
  for (const char* app : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "",
                          "https://player:hunter2@example.org/app",
                          "https://example.org/\u202egpj.exe", "https://\u0435xample.org/app"}) {
    Promo p{FakeAnswer(std::string(R"({"image_url":"https://ads.test/api/image.png","app_url":")") +
                       app + "\"}")};
    p.load();
    ASSERT_TRUE(p.onScreen()) << app;
    p.tw.frames(2);
    p.tw.tap("AdImage");
    EXPECT_TRUE(p.tw.platform.opened_urls.empty()) << app;
    EXPECT_TRUE(p.log().contains("open URL refused")) << app;
    EXPECT_FALSE(p.log().contains("hunter2")) << app;
    EXPECT_FALSE(p.onScreen()) << app;
  }
}

TEST(CrossPromotion, CloseFadesOutAndTheBackgroundTakesOtherTaps) {
  Promo p{FakeAnswer(kGood)};
  p.manager->fadeOutSpeed = 0.5f;
  p.main->showConfigPopup();
  p.load();
  p.tw.frames(30);
  ASSERT_EQ(p.alpha(), 1.0f);
  p.tw.tap("INPUT_BUTTON_CLOSE");  // under the overlay: the background takes it
  p.tw.frames(1);
  EXPECT_TRUE(p.main->popup_config);
  EXPECT_TRUE(p.tw.platform.opened_urls.empty());

  p.tw.tap("AdClose");
  EXPECT_FALSE(p.onScreen());
  EXPECT_GT(p.alpha(), 0.0f);
  EXPECT_TRUE(p.active("AdManager/AdCanvas/AdImage")) << "until the fade ends";
  p.tw.frames(30);
  EXPECT_EQ(p.alpha(), 0.0f);
  EXPECT_FALSE(p.active("AdManager/AdCanvas/AdImage"));
  EXPECT_FALSE(p.active("AdManager/AdCanvas/AdBG"));
  EXPECT_TRUE(p.tw.platform.opened_urls.empty());
  p.tw.tap("INPUT_BUTTON_CLOSE");
  p.tw.frames(1);
  EXPECT_FALSE(p.main->popup_config);
}

#ifdef SORVANE_HAVE_DEVSERVER
TEST(CrossPromotion, AgainstTheLocalDataServer) {
  devserver::DevServer server;
  devserver::DevServerOptions options;
  options.assets_dir = SORVANE_SOURCE_ASSETS;
  options.data_dir = test::tempDir("ads-devserver");
  options.log = [](const std::string&) {};
  const devserver::DevServerStart started = server.start(options);
  ASSERT_TRUE(started.ok) << started.error;

  Value settings = test::shippedBuildSettings();
  settings.set("master_data_host", "127.0.0.1:" + std::to_string(started.port));
  WorldOptions wo;
  wo.settings = settings;
  wo.ca_file = started.ca_file;
  test::TestWorld tw(test::shippedAssets(), test::tempDir("ads-live"), wo);
  tw->loadScene("Scenes/Main");
  auto* manager = tw->findComponent<AdManager>();
  tw.frames(1);
  tw->sendMessage("RERECode", "LoadRERE");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (manager->state != "shown" && manager->state != "closed" &&
         std::chrono::steady_clock::now() < end) {
    tw->http().wait(5);
    tw.frames(1);
  }
  ASSERT_EQ(manager->state, "shown");
  EXPECT_EQ(manager->interstitialAdAppUrl, devserver::DevServer::kPromotedAppUrl);
  ASSERT_NE(manager->adImage->texture, nullptr);
  EXPECT_EQ(manager->adImage->texture->width, devserver::kAdImageWidth);
  EXPECT_EQ(manager->adImage->texture->height, devserver::kAdImageHeight);
  bool asked = false;
  for (const std::string& r : server.requests())
    asked = asked || r == "/api/index?func_id=1&interstitial_registration_id=sorvane-android";
  EXPECT_TRUE(asked);
}
#endif

}  // namespace
}  // namespace sorvane
