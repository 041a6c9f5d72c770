// The loading screen against the local data server: the two seconds it always shows, the network
// error popup and the retry button, and which banner message follows a download.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data/connection_code.h"
#include "scenes/resource_code.h"
#include "screens_fixture.h"

#ifdef SORVANE_HAVE_DEVSERVER
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

using devserver::DevServer;
using devserver::DevServerOptions;
using test::Screens;
using RC = ResourceCode;

// A port on 127.0.0.1 where nothing listens: the network is off for the game.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class LoadingScreen : public testing::Test {
 protected:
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
  void TearDown() override { server_->setMasterData(test::shippedMasterDataPath()); }

  static WorldOptions at(int port) {
    WorldOptions o;
    o.settings.set("master_data_host", "127.0.0.1:" + std::to_string(port));
    o.ca_file = server_->caFile();
    return o;
  }
  static size_t requests() { return server_->requests().size(); }

  static DevServer* server_;
};

DevServer* LoadingScreen::server_ = nullptr;

TEST_F(LoadingScreen, NetworkOffShowsTheErrorPopupThenTheRetryButtonDownloadsAgain) {
  Screens s(at(closedPort()));
  auto* connection = s.tw->findComponent<ConnectionCode>();
  s.frames(1);
  GameObject* screen = s.main->resourceCode->objectBase();
  ASSERT_NE(screen, nullptr);

  // Two seconds of loading screen before anything is asked of the network.
  s.seconds(2.0);
  EXPECT_EQ(s.main->sub_state, RC::SUB_START);
  EXPECT_EQ(connection->connection_status, ConnectionCode::CONNECTION_NULL);
  EXPECT_TRUE(s.shown(screen, RC::PATH_LOADING));

  ASSERT_TRUE(s.until([&] { return s.main->popup_network_error; }, 600));
  EXPECT_EQ(s.main->sub_state, RC::SUB_ERROR);
  EXPECT_EQ(connection->connection_status, ConnectionCode::CONNECTION_NULL);  // acknowledged
  EXPECT_FALSE(s.shown(screen, RC::PATH_RETRY));  // not while the popup is up

  // CLOSE on the popup leaves the screen waiting, now with its retry button.
  s.tw.tap("INPUT_BUTTON_CLOSE");
  EXPECT_FALSE(s.main->popup_network_error);
  s.frames(1);
  EXPECT_EQ(s.main->sub_state, RC::SUB_ERROR);
  EXPECT_TRUE(s.shown(screen, RC::PATH_RETRY));
  EXPECT_FALSE(s.shown(screen, RC::PATH_LOADING));
  s.frames(30);
  EXPECT_EQ(s.main->sub_state, RC::SUB_ERROR);

  // The network is back; the retry button asks again on the next frame.
  connection->API_DATA_TABLE =
      server_->url(ConnectionCode::API_DATA_TABLE_PATH);  // the same document, reachable
  const size_t before = requests();
  s.tw.tap("INPUT_BUTTON_CLOSE");
  EXPECT_EQ(s.main->sub_state, RC::SUB_START);
  EXPECT_FALSE(s.shown(screen, RC::PATH_RETRY));
  s.frames(1);
  EXPECT_EQ(s.main->sub_state, RC::SUB_WAIT);
  ASSERT_TRUE(s.until([&] { return s.main->main_state == MainProcessCode::STATE_OPENING; }, 600));
  EXPECT_EQ(requests(), before + 1);
}

TEST_F(LoadingScreen, AQuickDownloadStillShowsTheScreenForTwoSeconds) {
  Screens s(at(server_->port()));
  s.frames(1);
  const size_t before = requests();
  s.frames(119);  // the frame that ends the hold runs nothing else
  EXPECT_EQ(s.main->sub_state, RC::SUB_START);
  EXPECT_EQ(requests(), before);
  ASSERT_TRUE(s.until([&] { return s.main->main_state == MainProcessCode::STATE_OPENING; }, 600));
  EXPECT_EQ(requests(), before + 1);
  EXPECT_EQ(s.main->data_step[0], 0);
  EXPECT_EQ(s.data->getChara_NAME(0), "Poppy Wren");  // the document is in place
}

// The browser fetches the later screens' pictures while this screen shows: it stays until they
// are there, and a failed fetch is offered again like a failed download.
TEST_F(LoadingScreen, StaysUntilThePicturesAreThereAndRetriesAFailedFetch) {
  using Assets = Platform::Assets;
  Screens s(at(server_->port()));
  auto& platform = s.tw.platform;
  platform.assets_state = Assets::Loading;
  s.frames(1);
  ASSERT_TRUE(s.until([&] { return s.main->sub_state == RC::SUB_SUCCESS; }, 600));
  s.frames(120);
  EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_RESOURCE);
  EXPECT_EQ(s.main->change_state, MainProcessCode::STATE_NULL);
  EXPECT_EQ(s.messages("AdMobBannerCode", "show"), 0);

  platform.assets_state = Assets::Failed;
  ASSERT_TRUE(s.until([&] { return s.main->popup_network_error; }, 3));
  EXPECT_EQ(s.main->sub_state, RC::SUB_ERROR);
  s.tw.tap("INPUT_BUTTON_CLOSE");
  s.frames(1);
  EXPECT_EQ(platform.asset_retries, 0);
  platform.assets_state = Assets::Loading;  // what a retry does at once
  s.tw.tap("INPUT_BUTTON_CLOSE");
  EXPECT_EQ(platform.asset_retries, 1);
  ASSERT_TRUE(s.until([&] { return s.main->sub_state == RC::SUB_SUCCESS; }, 600));
  s.frames(10);
  EXPECT_EQ(s.main->main_state, MainProcessCode::STATE_RESOURCE);

  platform.assets_state = Assets::Ready;
  ASSERT_TRUE(s.until([&] { return s.main->main_state == MainProcessCode::STATE_OPENING; }, 600));
  EXPECT_EQ(s.messages("AdMobBannerCode", "show"), 1);
}

TEST_F(LoadingScreen, TheDownloadedSettingsChooseTheBannerMessage) {
  struct Case {
    const char* ignore_banner;
    const char* use_banner_type;
    int admob_show, max_banner_show;
  };
  const Case cases[] = {{"0", "0", 1, 0}, {"0", "1", 0, 1}, {"1", "0", 0, 0}, {"1", "1", 0, 0}};
  for (const Case& c : cases) {
    ParseResult doc = parseJson(test::readText(test::shippedMasterDataPath()));
    ASSERT_TRUE(doc.value);
    Value edited = *doc.value;
    edited.set("ignore_banner", c.ignore_banner);
    edited.set("android_use_banner_type", c.use_banner_type);
    const std::string file = test::tempDir("banner") + "/doc.json";
    std::ofstream(file) << edited.dump();
    server_->setMasterData(file);

    Screens s(at(server_->port()));
    s.frames(1);
    ASSERT_TRUE(s.until([&] { return s.main->change_state == MainProcessCode::STATE_OPENING; }));
    const std::string label =
        std::string("ignore ") + c.ignore_banner + ", type " + c.use_banner_type;
    EXPECT_EQ(s.messages("AdMobBannerCode", "show"), c.admob_show) << label;
    EXPECT_EQ(s.messages("MaxCode", "banner_show"), c.max_banner_show) << label;
    // Only once, though the scene change takes twenty more frames.
    ASSERT_TRUE(s.until([&] { return s.main->main_state == MainProcessCode::STATE_OPENING; }));
    EXPECT_EQ(s.messages("AdMobBannerCode", "show") + s.messages("MaxCode", "banner_show"),
              c.admob_show + c.max_banner_show)
        << label;
  }
}

}  // namespace
}  // namespace sorvane

#endif  // SORVANE_HAVE_DEVSERVER
