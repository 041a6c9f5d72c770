// Reading the next screen's pictures ahead: the game names the template it will build when a fade
// begins (and the first screen's when it loads), the engine finds the pictures that template shows,
// and the window's picture cache decodes them on worker threads. A picture read ahead must look
// exactly as one read when first drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/decode_pool.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template_pictures.h"
#include "game/scene_controller.h"
#include "game_fixture.h"
#include "scenes/resource_code.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/platform/sdl/picture_decoder.h"
#include "engine/texture.h"
#endif

namespace sorvane {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ReadAhead, TemplatePicturesAreTheShownOnesOnceInBuildOrder) {
  const fs::path dir = test::tempDir("pictures");
  write(dir / "Prefabs/screen.json", R"({"children": [
    {"name": "bg", "components": [{"type": "Sprite", "shape": "image", "image": "Art/a"}]},
    {"name": "later", "active": false, "children": [
      {"name": "p", "components": [{"type": "Sprite", "shape": "image", "image": "Art/hidden"}]}]},
    {"name": "button", "template": "Prefabs/button",
     "overrides": {"icon": {"UIImage": {"image": "Art/c"}}}},
    {"name": "again", "components": [{"type": "UIImage", "image": "Art/a"}]},
    {"name": "shape", "components": [{"type": "Sprite", "shape": "rect"}]},
    {"name": "loop", "template": "Prefabs/loop"},
    {"name": "gone", "template": "Prefabs/missing"}]})");
  write(dir / "Prefabs/button.json", R"({"children": [
    {"name": "icon", "components": [{"type": "UIImage", "image": "Art/b"}]}]})");
  write(dir / "Prefabs/loop.json", R"({"children": [
    {"name": "me", "template": "Prefabs/loop"},
    {"name": "d", "components": [{"type": "Sprite", "shape": "image", "image": "Art/d"}]}]})");
  Log log;
  Resources resources(dir.string(), log);
  EXPECT_EQ(templatePictures(resources, "Prefabs/screen"),
            (std::vector<std::string>{"Art/a", "Art/b", "Art/c", "Art/d"}));
  EXPECT_TRUE(templatePictures(resources, "Prefabs/missing").empty());
  // What the screen switches on as it is built counts as shown; a path it does not name, or one
  // below an object still off, does not.
  EXPECT_EQ(templatePictures(resources, "Prefabs/screen", {"later"}),
            (std::vector<std::string>{"Art/a", "Art/hidden", "Art/b", "Art/c", "Art/d"}));
  EXPECT_EQ(templatePictures(resources, "Prefabs/screen", {"later/p", "p", "bg/later"}),
            templatePictures(resources, "Prefabs/screen"));
}

// Templates parsed ahead on a thread build as templates read when first built, with the same
// warnings at the same point, whether the reader got to them first or the game did.
TEST(ReadAhead, TemplatesParsedAheadAreTheOnesReadWhenBuilt) {
  const fs::path dir = test::tempDir("templates");
  write(dir / "Prefabs/popup.json", R"({"children": [
    {"name": "close", "template": "Prefabs/button", "position": [1, 2, 0]},
    {"name": "text", "components": [{"type": "TextMesh", "text": "hi"}]}]})");
  write(dir / "Prefabs/button.json", R"({"children": [{"name": "face"}]})");
  write(dir / "Prefabs/broken.json", R"({"children": [)");
  const std::vector<std::string> names = {"Prefabs/popup", "Prefabs/broken", "Prefabs/missing",
                                          "../outside"};
  auto describe = [](const std::shared_ptr<const TemplateNode>& t) {
    std::string out;
    std::function<void(const TemplateNode&)> walk = [&](const TemplateNode& n) {
      out += n.name + "<" + n.templateRef + ">" + std::to_string(n.components.size()) + "(";
      for (const TemplateNode& c : n.children) walk(c);
      out += ")";
    };
    if (t) walk(*t);
    return out;
  };
  auto build = [&](bool ahead, int build_first) {
    Log log;
    log.setEcho(false);
    Resources resources(dir.string(), log);
    if (ahead) resources.prefetchTemplates(names);
    std::string built;
    for (size_t k = 0; k < names.size(); ++k)
      built += describe(resources.loadTemplate(names[(k + build_first) % names.size()])) + ";";
    built += describe(resources.loadTemplate("Prefabs/button"));
    std::string said;
    for (const auto& l : log.lines()) said += l.text + "\n";
    return std::make_pair(built, said);
  };
  for (int first = 0; first < 4; ++first) {
    SCOPED_TRACE("built from " + names[first]);
    const auto read_when_built = build(false, first);
    EXPECT_NE(read_when_built.first.find("close<Prefabs/button>"), std::string::npos);
    for (int run = 0; run < 5; ++run) EXPECT_EQ(build(true, first), read_when_built);
  }
  // Let go with files still queued: nothing hangs or leaks.
  Log log;
  Resources resources(dir.string(), log);
  resources.prefetchTemplates(names);
}

TEST(ReadAhead, AFadingChangeNamesTheNextScreensTemplate) {
  struct Case {
    int state, type;
    bool named;
  } cases[] = {
      {MainProcessCode::STATE_INTRO, 0, true},
      {MainProcessCode::STATE_PLAY, 0, true},
      {MainProcessCode::STATE_INTRO, 1, false},  // no fade: no frames to read in
      {1234, 0, false},                          // no screen owns it
  };
  for (const Case& c : cases) {
    test::Game g;
    g.boot();
    g.tw->takeExpectedTemplate();
    g.main->setChangeState(c.state, c.type);
    SceneController* next = g.main->controllerFor(c.state);
    EXPECT_EQ(g.tw->takeExpectedTemplate(), c.named && next ? next->prefab() : "")
        << "state " << c.state << " type " << c.type;
  }
}

// The pre-play, cured and game-over screens switch on the chosen patient's portrait, which is off
// in their templates: a change to them names that portrait too, and no other patient's.
TEST(ReadAhead, AChangeToAPatientsScreenNamesThatPatientsPortrait) {
  const struct {
    int state;
    const char* chosen;
    const char* other;
  } cases[] = {
      {MainProcessCode::STATE_START, "Art/Chara2/carzu_1_1", "Art/Chara3/jeshy_1_1"},
      {MainProcessCode::STATE_SUCCESS, "Art/Chara2/carzu_6_2", "Art/Chara3/jeshy_7_2"},
      {MainProcessCode::STATE_MISS, "Art/Chara2/False1", "Art/Chara3/False1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    test::Game g;
    g.boot();
    g.main->current_stage = 2;
    g.tw->takeExpectedPictures();
    g.main->setChangeState(c.state, 0);
    const std::vector<std::string> named = g.tw->takeExpectedPictures();
    EXPECT_NE(std::find(named.begin(), named.end(), c.chosen), named.end());
    EXPECT_EQ(std::find(named.begin(), named.end(), c.other), named.end());
  }
}

TEST(ReadAhead, TheFirstScreenIsNamedWhenTheSceneLoads) {
  test::Game g;
  ASSERT_NE(g.main->resourceCode, nullptr);
  EXPECT_EQ(g.tw->takeExpectedTemplate(), g.main->resourceCode->prefab());
}

#ifdef SORVANE_HAVE_SDL

// Every picture asked for comes back once, with the pixels a decode on this thread gives, whether
// it is taken while queued, while a worker has it or after; what cannot be decoded comes back
// null, and a decoder let go with work queued neither hangs nor leaks.
TEST(ReadAhead, TheDecoderGivesEachPictureOnceWithItsPixels) {
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  const fs::path dir = test::tempDir("decoder");
  std::ofstream(dir / "broken.png") << "not a picture";
  const std::vector<std::pair<std::string, fs::path>> files = {
      {"bg0", art / "Atlas/title.png"},     {"bg1", art / "Atlas/ui_0.png"},
      {"bg2", art / "Atlas/chara1_1.png"},  {"spark", art / "Atlas/chara0_2.png"},
      {"note", art / "Atlas/chara4_2.png"}, {"broken", dir / "broken.png"},
      {"missing", dir / "missing.png"}};
  auto direct = [](const fs::path& path) {  // the engine's own reader, as ARGB
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::vector<uint32_t> argb;
    if (auto t = decodePng(bytes, 4096, 4096))
      for (size_t i = 0; i + 3 < t->rgba.size(); i += 4)
        argb.push_back(uint32_t{t->rgba[i + 3]} << 24 | uint32_t{t->rgba[i]} << 16 |
                       uint32_t{t->rgba[i + 1]} << 8 | t->rgba[i + 2]);
    return argb;
  };
  auto pixels = [](SDL_Surface* s) {  // taken: freed here
    std::vector<uint32_t> argb;
    if (!s) return argb;
    if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
      for (int y = 0; y < c->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(c->pixels) +
                                                            static_cast<size_t>(y) * c->pitch);
        argb.insert(argb.end(), row, row + c->w);
      }
      SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
    return argb;
  };
  for (int threads : {0, 1, 3}) {  // 0: the browser build
    PictureDecoder decoder(std::make_shared<DecodePool>(threads));
    for (const auto& [name, path] : files) decoder.request(name, path.string());
    decoder.request("bg0", (art / "Atlas/ui_0.png").string());  // asked again: the first one stands
    std::map<std::string, std::vector<uint32_t>> got;
    got["bg2"] = pixels(decoder.take("bg2"));  // most likely still queued: decoded here
    got["bg0"] = pixels(decoder.take("bg0"));
    EXPECT_EQ(decoder.take("never asked"), nullptr);
    std::string name;
    SDL_Surface* p = nullptr;
    while (got.size() < files.size()) {
      if (decoder.takeFinished(name, p)) {
        EXPECT_FALSE(got.count(name)) << name << " came back twice";
        got[name] = pixels(p);
      }
    }
    EXPECT_FALSE(decoder.takeFinished(name, p));
    for (const auto& [name, path] : files) {
      SCOPED_TRACE(name + " with " + std::to_string(threads) + " threads");
      EXPECT_FALSE(decoder.has(name));
      EXPECT_TRUE(got[name] == direct(path));
    }
    for (const auto& [name, path] : files) decoder.request(name + "+", path.string());
  }
  // A decoder let go while the pool it shares goes on: its jobs, queued or running, neither
  // touch it nor leak what they decode.
  auto pool = std::make_shared<DecodePool>(2);
  {
    PictureDecoder decoder(pool);
    for (const auto& [name, path] : files) decoder.request(name, path.string());
  }
  std::atomic<bool> after{false};
  pool->post([&after] { after = true; });
  while (!after) std::this_thread::yield();
}

// One opaque picture of an atlas page, a picture of its own file with transparent pixels and a
// broken file, read ahead by one renderer and read on first sight by another: the two draw the
// same pixels, and the broken file is reported when drawn, as it always was.
TEST(ReadAhead, PicturesReadAheadDrawAsPicturesReadWhenDrawn) {
  const fs::path dir = test::tempDir("read-ahead");
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  fs::create_directories(dir / "Art/Atlas");
  fs::copy_file(art / "Atlas/title.png", dir / "Art/Atlas/title.png");
  fs::copy_file(art / "Atlas/chara0_2.png", dir / "Art/spark.png");
  {
    Log log;
    Resources shipped(test::shippedAssets(), log);
    const AtlasPlace* bg0 = shipped.atlasPlace("Art/Bg/bg0");
    ASSERT_TRUE(bg0);
    write(dir / "Art/manifest.json",
          R"({"files": {"bg.png": {"page": "Atlas/title", "x": )" + std::to_string(bg0->x) +
              R"(, "y": )" + std::to_string(bg0->y) + R"(, "w": )" + std::to_string(bg0->w) +
              R"(, "h": )" + std::to_string(bg0->h) + "}}}");
  }
  {
    std::ifstream in(art / "Atlas/ui_0.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "Art/bad.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  write(dir / "Prefabs/screen.json", R"({"children": [
    {"name": "bg", "components": [{"type": "Sprite", "shape": "image", "image": "Art/bg",
                                   "size": [5.634, 10.0]}]},
    {"name": "spark", "position": [0.5, 1, 0], "components": [
      {"type": "Sprite", "shape": "image", "image": "Art/spark", "size": [2, 2], "sortingOrder": 1}]},
    {"name": "bad", "components": [
      {"type": "Sprite", "shape": "image", "image": "Art/bad", "size": [2, 2], "sortingOrder": 2}]}]})");
  test::TestWorld tw(dir.string());
  GameObject* cam = tw->createObject("Main Camera");
  cam->setLocalPosition({0, 0, -10});
  tw->addComponent(*cam, "Camera", Value::object());

  OffscreenRenderer ahead, late;
  tw->expectTemplate("Prefabs/screen");
  for (int i = 0; i < 100; ++i) ahead.render(*tw, 540, 960);
  EXPECT_FALSE(tw->log().contains("cannot be read")) << "nothing is reported before it is drawn";
  tw->instantiate("Prefabs/screen");
  tw.frames(1);
  std::shared_ptr<Texture> a, b;
  for (int i = 0; i < 3; ++i) {  // the first frame and at rest
    a = ahead.render(*tw, 540, 960);
    b = late.render(*tw, 540, 960);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->rgba == b->rgba) << "frame " << i;
  }
  EXPECT_TRUE(tw->log().contains("image \"Art/bad\" cannot be read"));
}

#endif  // SORVANE_HAVE_SDL

}  // namespace
}  // namespace sorvane
