// Inputs the fuzz targets (fuzz/) found faults with, kept as literals so each fault stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

size_t countObjects(const GameObject& o) {
  size_t n = 1;
  for (const auto& c : o.children()) n += countObjects(*c);
  return n;
}

void writeAsset(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name + ".json";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// fuzz_png: a tEXt chunk header claiming 1.1 GB in a 56-byte file made libpng allocate that much
// before noticing the data was not there.
TEST(FuzzRegressions, PngChunkLongerThanTheFileIsRefusedBeforeLibpngSizesIt) {
  const std::vector<uint8_t> bytes = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x01, 0x73, 0x52, 0x47, 0x42, 0x00,
      0xae, 0xce, 0x1c, 0x73, 0x42, 0x49, 0x54, 0xe9, 0x74, 0x45, 0x58, 0x74, 0x49, 0x44};
  std::string why;
  EXPECT_EQ(decodePng(bytes, 2048, 2048, &why), nullptr);
  EXPECT_EQ(why, "bad PNG: a chunk runs past the end of the file");

  // Whole files still decode, also with bytes after IEND.
  Texture t;
  t.width = 3;
  t.height = 2;
  t.rgba.assign(24, 0x80);
  std::vector<uint8_t> good = encodePng(t);
  good.insert(good.end(), {0xff, 0xff, 0xff, 0xff, 0x00});
  auto back = decodePng(good, 2048, 2048, &why);
  ASSERT_NE(back, nullptr) << why;
  EXPECT_EQ(back->rgba, t.rgba);
}

// fuzz_template: a template holding itself more than once grew exponentially until the depth
// limit stopped it (2^16 objects for two copies, out of memory for three). Each inclusion of a
// template inside itself is now left empty.
TEST(FuzzRegressions, TemplatesIncludingThemselvesBuildOnce) {
  const std::string dir = test::tempDir("fuzz-templates");
  writeAsset(dir, "Prefabs/self2", R"({"children": [{"template": "Prefabs/self2"},
      {"template": "Prefabs/self2"}]})");
  writeAsset(dir, "Prefabs/ping", R"({"children": [{"template": "Prefabs/pong"},
      {"template": "Prefabs/pong"}]})");
  writeAsset(dir, "Prefabs/pong", R"({"children": [{"template": "Prefabs/ping"},
      {"template": "Prefabs/ping"}]})");
  writeAsset(dir, "Prefabs/pair", R"({"children": [{"template": "Prefabs/leaf"},
      {"template": "Prefabs/leaf"}]})");
  writeAsset(dir, "Prefabs/leaf", R"({"children": [{"name": "tip"}]})");
  writeAsset(dir, "Scenes/Self", R"({"objects": [{"template": "Prefabs/self2"}]})");

  struct Case {
    const char* tpl;
    size_t objects;  // root included
    bool cycle;
  } cases[] = {
      {"Prefabs/self2", 1 + 2, true},      // the two inner copies are empty
      {"Prefabs/ping", 1 + 2 + 4, true},   // ping, two pongs, each with two empty pings
      {"Prefabs/pair", 1 + 2 + 2, false},  // the same template twice side by side is no cycle
  };
  for (const auto& c : cases) {
    test::TestWorld tw(dir);
    GameObject* root = tw->instantiate(c.tpl);
    ASSERT_NE(root, nullptr) << c.tpl;
    EXPECT_EQ(countObjects(*root), c.objects) << c.tpl;
    EXPECT_EQ(tw->log().contains("(it includes itself)"), c.cycle) << c.tpl;
  }

  test::TestWorld tw(dir);
  ASSERT_TRUE(tw->loadScene("Scenes/Self"));
  ASSERT_NE(tw->find("self2"), nullptr);
  EXPECT_EQ(countObjects(*tw->find("self2")), 1u + 2);
}

// Found reading the JSON reader for fuzz_json rather than by the fuzzer (its inputs are 4 KB):
// every member was added by searching the members before it, so an object of many members took
// minutes (some 450,000 members fit in the 4 MiB master-data cap). Repeated keys must still keep
// their first position and take the last value, as Value::set does, in small and in big objects.
TEST(FuzzRegressions, ObjectsOfManyMembersParseWithRepeatedKeysAsSetWouldMakeThem) {
  // Every seventh member repeats the key three members back.
  auto keyOf = [](int i) { return "k" + std::to_string(i % 7 == 6 ? i - 3 : i); };
  auto document = [&](int members) {
    std::string text = "{";
    for (int i = 0; i < members; ++i)
      text += (i ? ",\"" : "\"") + keyOf(i) + "\":" + std::to_string(i);
    return text + "}";
  };
  for (int members : {3, 15, 16, 17, 1000}) {
    Value expected = Value::object();
    for (int i = 0; i < members; ++i) expected.set(keyOf(i), Value(i));
    auto parsed = parseJson(document(members));
    ASSERT_TRUE(parsed.value) << members << ": " << parsed.error;
    EXPECT_TRUE(*parsed.value == expected) << members;
  }
  // 2 MB, half the master-data cap: 200,000 members, 171,429 keys. Before, this took minutes.
  auto big = parseJson(document(200000));
  ASSERT_TRUE(big.value) << big.error;
  const auto& m = big.value->members();
  ASSERT_EQ(m.size(), 171429u);
  EXPECT_EQ(m[3].first, "k3");
  EXPECT_EQ(m[3].second.asInt(), 6);
  EXPECT_EQ(m.back().first, "k199999");
  EXPECT_EQ(m.back().second.asInt(), 199999);
  auto nested = parseJson(R"([{"a": 1, "b": {"a": 2, "a": 3}, "a": [4, {"a": 5}]}])");
  ASSERT_TRUE(nested.value);
  EXPECT_EQ(nested.value->dump(), R"([{"a":[4,{"a":5}],"b":{"a":3}}])");
}

}  // namespace
}  // namespace sorvane
