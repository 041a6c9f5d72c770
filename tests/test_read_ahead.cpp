// Reading the next screen's pictures ahead: the game names the template it will build when a fade
// begins, the engine finds the pictures that template shows, and the window's picture cache reads
// them a slice at a time. A picture read ahead must look exactly as one read when first drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template_pictures.h"
#include "game_fixture.h"
#include "scenes/scene_controller.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/offscreen.h"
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

#ifdef SORVANE_HAVE_SDL

// One opaque picture, one with transparent pixels and a broken file, read ahead by one renderer
// and read on first sight by another: the two draw the same pixels, and the broken file is
// reported when drawn, as it always was.
TEST(ReadAhead, PicturesReadAheadDrawAsPicturesReadWhenDrawn) {
  const fs::path dir = test::tempDir("read-ahead");
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  fs::create_directories(dir / "Art");
  fs::copy_file(art / "Bg/bg0.png", dir / "Art/bg.png");
  fs::copy_file(art / "UI/sparkle.png", dir / "Art/spark.png");
  {
    std::ifstream in(art / "Bg/bg1.png", std::ios::binary);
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

  OffscreenRenderer ahead{false}, late{false};
  tw->expectTemplate("Prefabs/screen");
  for (int i = 0; i < 100; ++i) ahead.render(*tw, 540, 960);
  EXPECT_FALSE(tw->log().contains("cannot be read")) << "nothing is reported before it is drawn";
  tw->instantiate("Prefabs/screen");
  tw.frames(1);
  std::shared_ptr<Texture> a, b;
  for (int i = 0; i < 3; ++i) {  // the last at rest, from the raster cache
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
