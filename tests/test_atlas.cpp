// Pictures in atlas pages: the art manifest places a picture in a page, and the window draws that
// rectangle of the page's texture. A picture so drawn must look exactly as the same picture drawn
// from a file of its own, whatever its size, scale or mirroring; a manifest out of step with its
// pages, or unreadable, costs a log line and the picture, never the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "support/test_world.h"

#ifdef SORVANE_HAVE_SDL
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/renderables.h"
#include "engine/texture.h"
#endif

namespace sorvane {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string placeJson(const std::string& page, int x, int y, int w, int h) {
  return R"({"page": ")" + page + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
         std::to_string(y) + R"(, "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) +
         "}";
}

// The manifest shipped places every picture the templates name, each inside its page.
TEST(Atlas, TheShippedManifestPlacesPicturesInsideTheirPages) {
  Log log;
  Resources r(test::shippedAssets(), log);
  for (const char* name : {"Art/Bg/bg0", "Art/Bg/bg2", "Art/UI/logo", "Art/UI/heart_full",
                           "Art/Chara0/hiyoko_1_1", "Art/Chara4/False1C", "Art/Chara3/portrait"}) {
    const AtlasPlace* p = r.atlasPlace(name);
    ASSERT_TRUE(p) << name;
    EXPECT_TRUE(fs::exists(r.imagePath(p->page))) << name << " on " << p->page;
  }
  EXPECT_EQ(r.atlasPlace("Art/UI/no_such_picture"), nullptr);
  // The loading screen draws from a page of its own, the title from that page and its own.
  for (const char* name : {"Art/Bg/bg1", "Art/UI/logo"})
    EXPECT_EQ(r.atlasPlace(name)->page, "Art/Atlas/loading") << name;
  for (const char* name : {"Art/Bg/bg0_veil18", "Art/Chara0/hiyoko_1_1", "Art/Chara1/piece_1_1"})
    EXPECT_EQ(r.atlasPlace(name)->page, "Art/Atlas/title") << name;
  EXPECT_FALSE(log.contains("Art/manifest"));
}

#ifdef SORVANE_HAVE_SDL

std::shared_ptr<Texture> readPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  return decodePng(bytes, 4096, 4096);
}

// Renders a screen of the given sprites ("image size_x size_y scale_x scale_y x y" each).
std::shared_ptr<Texture> draw(const fs::path& dir, const std::vector<std::string>& sprites,
                              const std::string& suffix, std::string* log_out = nullptr) {
  std::string children;
  int order = 0;
  for (const std::string& s : sprites) {
    if (!children.empty()) children += ",";
    children += R"({"name": "s)" + std::to_string(order) + R"(", )" + s +
                R"(, "components": [{"type": "Sprite", "shape": "image", "image": "Art/)" +
                std::to_string(order) + suffix + R"(", "size": )" +
                (order == 0 ? "[5.634, 10.0]" : "[1.7, 1.9]") + R"(, "sortingOrder": )" +
                std::to_string(order) + "}]}";
    ++order;
  }
  write(dir / "Prefabs/screen.json", R"({"children": [)" + children + "]}");
  test::TestWorld tw(dir.string());
  GameObject* cam = tw->createObject("Main Camera");
  cam->setLocalPosition({0, 0, -10});
  tw->addComponent(*cam, "Camera", Value::object());
  tw->instantiate("Prefabs/screen");
  tw.frames(1);
  OffscreenRenderer r;
  auto shot = r.render(*tw, 540, 960);
  if (log_out)
    for (const auto& line : tw->log().lines()) *log_out += line.text + "\n";
  return shot;
}

// The shipped pictures, each drawn from its page and from a file cut out of the page: an opaque
// background scaled down, and pictures with clear edges scaled up and down draw the same pixels.
// Mirrored, SDL's software renderer (headless screenshots only; the window's renderer mirrors
// by texture coordinates alone) flips a rectangle of a page by a path of its own, whose edges
// may fall a texel apart: there the two agree but along the pictures' edges.
TEST(Atlas, APictureOfAPageDrawsAsTheSamePictureOfItsOwnFile) {
  const fs::path dir = test::tempDir("atlas-same");
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  Log log;
  Resources shipped(test::shippedAssets(), log);
  const std::vector<std::string> pictures = {"Art/Bg/bg2", "Art/UI/heart_full", "Art/UI/note",
                                             "Art/Chara2/memorie_2", "Art/UI/finger"};
  struct Placement {
    std::string json;
    bool mirrored;
  };
  const std::vector<Placement> placement = {
      {R"("position": [0, 0, 0])", false},
      {R"("position": [-1.5, 3, 0], "scale": [1.3, 1.3, 1])", false},
      {R"("position": [1.2, 1.1, 0], "scale": [0.7, 0.7, 1])", false},
      {R"("position": [-1, -2.2, 0], "scale": [1.1, 0.9, 1])", false},
      {R"("position": [1.7, -3.1, 0], "scale": [2.1, 1.6, 1])", false},
      {R"("position": [1.2, 1.1, 0], "scale": [-0.7, 0.7, 1])", true},
      {R"("position": [-1, -2.2, 0], "scale": [1.1, -0.9, 1])", true},
      {R"("position": [1.7, -3.1, 0], "scale": [-2.1, -1.6, 1])", true}};
  std::string files;
  for (size_t i = 0; i < placement.size(); ++i) {
    const std::string& picture = pictures[i < pictures.size() ? i : i - 3];
    const AtlasPlace* p = shipped.atlasPlace(picture);
    ASSERT_TRUE(p) << picture;
    const std::string page = p->page.substr(4);  // "Atlas/ui"
    if (!fs::exists(dir / "Art" / (page + ".png"))) {
      fs::create_directories((dir / "Art" / page).parent_path());
      fs::copy_file(art / (page + ".png"), dir / "Art" / (page + ".png"));
    }
    auto whole = readPng(art / (page + ".png"));
    ASSERT_TRUE(whole);
    Texture own;
    own.width = p->w;
    own.height = p->h;
    for (int y = 0; y < p->h; ++y) {
      const auto row =
          whole->rgba.begin() + ((static_cast<size_t>(p->y) + y) * whole->width + p->x) * 4;
      own.rgba.insert(own.rgba.end(), row, row + static_cast<size_t>(p->w) * 4);
    }
    ASSERT_TRUE(writePng(own, (dir / "Art" / (std::to_string(i) + "own.png")).string()));
    files += (files.empty() ? "" : ",") + ("\"" + std::to_string(i) + "page.png\": ") +
             placeJson(page, p->x, p->y, p->w, p->h);
  }
  write(dir / "Art/manifest.json", R"({"files": {)" + files + "}}");
  // Each picture alone over the background.
  for (size_t i = 1; i < placement.size(); ++i) {
    SCOPED_TRACE(placement[i].json);
    std::vector<std::string> sprites(i + 1, "\"active\": false");
    sprites[0] = placement[0].json;
    sprites[i] = placement[i].json;
    std::string log_page, log_own;
    auto from_page = draw(dir, sprites, "page", &log_page);
    auto from_own = draw(dir, sprites, "own", &log_own);
    ASSERT_TRUE(from_page && from_own);
    size_t differ = 0, far = 0;  // channels that differ, by more than a tenth
    for (size_t k = 0; k < from_page->rgba.size(); ++k) {
      const int d = std::abs(from_page->rgba[k] - from_own->rgba[k]);
      differ += d != 0;
      far += d > 24;
    }
    if (placement[i].mirrored)
      EXPECT_LT(far, from_page->rgba.size() / 100);
    else
      EXPECT_EQ(differ, 0u);
    EXPECT_EQ(log_page.find("cannot be read"), std::string::npos) << log_page;
    EXPECT_EQ(log_own.find("cannot be read"), std::string::npos) << log_own;
  }
}

// More pages drawn than the picture budget keeps: the least recently drawn pages are let go, and
// a picture of a page let go is read again and drawn as it was, not from the texture let go.
TEST(Atlas, APageLetGoOverTheBudgetIsReadAgainWhenDrawn) {
  const fs::path dir = test::tempDir("atlas-budget");
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  fs::create_directories(dir / "Art/Atlas");
  std::string files;
  constexpr int kPages = 8;  // about 8 MB each as textures, over the budget together
  for (int i = 0; i < kPages; ++i) {
    fs::copy_file(art / "Atlas/chara0_0.png",
                  dir / "Art/Atlas" / ("p" + std::to_string(i) + ".png"));
    files += (i ? "," : "") + ("\"" + std::to_string(i) + ".png\": ") +
             placeJson("Atlas/p" + std::to_string(i), 1 + 403 * (i % 5), 1, 400, 500);
  }
  write(dir / "Art/manifest.json", R"({"files": {)" + files + "}}");
  test::TestWorld tw(dir.string());
  GameObject* cam = tw->createObject("Main Camera");
  cam->setLocalPosition({0, 0, -10});
  tw->addComponent(*cam, "Camera", Value::object());
  GameObject* obj = tw->createObject("picture");
  Value settings = Value::object();
  settings.set("shape", "image");
  settings.set("image", "Art/0");
  settings.set("size", Value(Value::Array{Value(4.0), Value(5.0)}));
  auto* sprite = static_cast<Sprite*>(tw->addComponent(*obj, "Sprite", settings));
  ASSERT_TRUE(sprite);
  OffscreenRenderer renderer;
  std::vector<std::shared_ptr<Texture>> shots;
  for (int i = 0; i <= kPages; ++i) {
    sprite->image = "Art/" + std::to_string(i % kPages);
    tw.frames(1);
    shots.push_back(renderer.render(*tw, 540, 960));
    ASSERT_TRUE(shots.back());
  }
  EXPECT_TRUE(shots.front()->rgba == shots.back()->rgba);
  EXPECT_FALSE(shots[0]->rgba == shots[1]->rgba) << "another picture of the page";
  EXPECT_FALSE(tw->log().contains("cannot be read"));
}

// Manifests that do not match their pages: each is a log line and a picture not drawn, and the
// frame goes on.
TEST(Atlas, AManifestOutOfStepWithItsPagesCostsThePictureOnly) {
  const fs::path art = fs::path(test::shippedAssets()) / "Art";
  struct Case {
    const char* what;
    std::string manifest;
    const char* log;  // expected in the log
  };
  const std::vector<Case> cases = {
      {"outside its page",
       R"({"files": {"0page.png": )" + placeJson("Atlas/title", 800, 1, 640, 1136) + "}}",
       "image \"Art/0page\" cannot be read (its place is outside"},
      {"its page missing",
       R"({"files": {"0page.png": )" + placeJson("Atlas/none", 1, 1, 64, 64) + "}}",
       "image \"Art/0page\" cannot be read"},
      {"a page outside the assets",
       R"({"files": {"0page.png": )" + placeJson("../../etc/x", 1, 1, 64, 64) + "}}",
       "Art/manifest: 1 pictures with no usable place"},
      {"no size", R"({"files": {"0page.png": {"page": "Atlas/title", "x": 1, "y": 1}}})",
       "Art/manifest: 1 pictures with no usable place"},
      {"not JSON", "{\"files\": ", "Art/manifest: cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test::tempDir("atlas-faults");
    fs::create_directories(dir / "Art/Atlas");
    fs::copy_file(art / "Atlas/title.png", dir / "Art/Atlas/title.png");
    write(dir / "Art/manifest.json", c.manifest);
    std::string log;
    auto shot = draw(dir, {R"("position": [0, 0, 0])"}, "page", &log);
    ASSERT_TRUE(shot);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
  }
}

#endif  // SORVANE_HAVE_SDL

}  // namespace
}  // namespace sorvane
