// The master tables and settings: where each accessor reads, how int cells parse, rows outside the
// tables, the built-in defaults and their automation fields, and the copy of a document.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_code.h"
#include "data/master_data_copy.h"
#include "engine/log.h"
#include "engine/value.h"
#include "support/test_world.h"

namespace sorvane {
namespace {

using Cell = DataCode::Cell;
using TextAccessor = const Cell& (DataCode::*)(int) const;
using IntAccessor = int (DataCode::*)(int) const;

// Pairs a member accessor with the column it must read, so one loop can check a whole table.
struct TextColumn {
  TextAccessor get;
  int column;
};
struct IntColumn {
  IntAccessor get;
  int column;
};

// Column 0 of a stage row has no accessor here and column 1 is an int, so the text columns start
// at 2.
const std::vector<TextColumn> kStageText = {
    {&DataCode::getStage_MENU, 2},   {&DataCode::getStage_STEP0, 3},
    {&DataCode::getStage_STEP1, 4},  {&DataCode::getStage_STEP2, 5},
    {&DataCode::getStage_STEP3, 6},  {&DataCode::getStage_STEP4, 7},
    {&DataCode::getStage_STEP5, 8},  {&DataCode::getStage_STEP6, 9},
    {&DataCode::getStage_STEP7, 10}, {&DataCode::getStage_STEP8, 11},
    {&DataCode::getStage_STEP9, 12}};
const std::vector<IntColumn> kStageInt = {{&DataCode::getStage_INDEX, 1}};

// The gaps at 0, 2, 4 and 5 are the int columns below; the two lists together cover the 26 cells
// of a row.
const std::vector<TextColumn> kCharaText = {
    {&DataCode::getChara_NAME, 1},        {&DataCode::getChara_INFO, 3},
    {&DataCode::getChara_STEP_MES0, 6},   {&DataCode::getChara_STEP_MES1, 7},
    {&DataCode::getChara_STEP_MES2, 8},   {&DataCode::getChara_STEP_MES3, 9},
    {&DataCode::getChara_STEP_MES4, 10},  {&DataCode::getChara_STEP_MES5, 11},
    {&DataCode::getChara_STEP_MES6, 12},  {&DataCode::getChara_STEP_MES7, 13},
    {&DataCode::getChara_STEP_MES8, 14},  {&DataCode::getChara_STEP_MES9, 15},
    {&DataCode::getChara_STEP_HINT0, 16}, {&DataCode::getChara_STEP_HINT1, 17},
    {&DataCode::getChara_STEP_HINT2, 18}, {&DataCode::getChara_STEP_HINT3, 19},
    {&DataCode::getChara_STEP_HINT4, 20}, {&DataCode::getChara_STEP_HINT5, 21},
    {&DataCode::getChara_STEP_HINT6, 22}, {&DataCode::getChara_STEP_HINT7, 23},
    {&DataCode::getChara_STEP_HINT8, 24}, {&DataCode::getChara_STEP_HINT9, 25}};
const std::vector<IntColumn> kCharaInt = {{&DataCode::getChara_INDEX, 0},
                                          {&DataCode::getChara_DIFFICULTY, 2},
                                          {&DataCode::getChara_STEP_MAX, 4},
                                          {&DataCode::getChara_DUMMY, 5}};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every cell holds its own element number, so a wrong row or column shows up as a wrong number:
// MENU in row 2 must read 2 x 13 + 2, "t28".
TEST(DataCodeTest, EveryAccessorReadsItsOwnElement) {
  DataCode data;
  // Text accessors see "t<element>", int accessors the element number itself.
  for (size_t e = 0; e < data.DATA_STAGE_TABLE.size(); ++e)
    data.DATA_STAGE_TABLE[e] = (e % 13 == 1 ? "" : "t") + std::to_string(e);
  for (size_t e = 0; e < data.DATA_CHARA_TABLE.size(); ++e) {
    const size_t c = e % 26;
    // These columns hold bare digits, as a leading "t" would make the int accessors return 0.
    const bool numeric = c == 0 || c == 2 || c == 4 || c == 5;
    data.DATA_CHARA_TABLE[e] = (numeric ? "" : "t") + std::to_string(e);
  }
  for (int row = 0; row < DataCode::DATA_STAGE_TABLE_MAX; ++row) {
    for (const auto& [get, column] : kStageText)
      EXPECT_EQ((data.*get)(row), "t" + std::to_string(row * 13 + column)) << row << "," << column;
    for (const auto& [get, column] : kStageInt) EXPECT_EQ((data.*get)(row), row * 13 + column);
  }
  for (int row = 0; row < DataCode::DATA_CHARA_TABLE_MAX; ++row) {
    for (const auto& [get, column] : kCharaText)
      EXPECT_EQ((data.*get)(row), "t" + std::to_string(row * 26 + column)) << row << "," << column;
    for (const auto& [get, column] : kCharaInt) EXPECT_EQ((data.*get)(row), row * 26 + column);
  }
  // The last cells of both tables.
  EXPECT_EQ(data.getStage_MENU(4 * 7 + 6), "t444");
  // Row 4 starts at 4 x 26 = 104, so column 15 is element 119 and column 25 is element 129, the
  // last of 130.
  EXPECT_EQ(data.getChara_STEP_MES9(4), "t119");
  EXPECT_EQ(data.getChara_STEP_HINT9(4), "t129");
}

TEST(DataCodeTest, RowsOutsideTheTablesReadAsAbsentOrZero) {
  DataCode data;
  // A filled table tells a refused row from a misread one: any cell wrongly reached would give "7"
  // or 7.
  for (auto& cell : data.DATA_STAGE_TABLE) cell = "7";
  for (auto& cell : data.DATA_CHARA_TABLE) cell = "7";
  // 35 rows of 13 make 455 cells, so row 35 is the first outside. The extreme values would
  // overflow in row x 13, so the row must be checked before it is multiplied.
  for (int row : {-1, 35, 36, INT_MIN, INT_MAX}) {
    // The accessors return a reference, so even an outside row needs an absent Cell that outlives
    // the call.
    for (const auto& [get, column] : kStageText) EXPECT_FALSE((data.*get)(row)) << row;
    for (const auto& [get, column] : kStageInt) EXPECT_EQ((data.*get)(row), 0) << row;
  }
  // Five rows of 26 make 130 cells; row 5 is the first outside.
  for (int row : {-1, 5, 6, INT_MIN, INT_MAX}) {
    for (const auto& [get, column] : kCharaText) EXPECT_FALSE((data.*get)(row)) << row;
    for (const auto& [get, column] : kCharaInt) EXPECT_EQ((data.*get)(row), 0) << row;
  }
}

TEST(DataCodeTest, IntCellsParseOnEveryRead) {
  struct Case {
    Cell cell;
    int expected;
  };
  // White space around the number, a sign and leading zeros are accepted. The whole text must then
  // be a decimal number within int range: "1.5" and "1 2" give 0, not the 1 they begin with, and
  // too large a number gives 0 instead of wrapping or stopping at INT_MAX.
  const std::vector<Case> cases = {
      {"5", 5},
      {" -3 ", -3},
      {"+7", 7},
      {"\t42\n", 42},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", 0},  // beyond 32 bits
      {"-2147483649", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"1.5", 0},
      {"1 2", 0},
      {"0x10", 0},
      {"five", 0},
      {"\xd9\xa3", 0},  // a digit of another script
      {std::nullopt, 0},
  };
  DataCode data;
  for (const Case& c : cases) {
    // Element 4 is column 4 of row 0, the one getChara_STEP_MAX(0) reads.
    data.DATA_CHARA_TABLE[4] = c.cell;
    EXPECT_EQ(data.getChara_STEP_MAX(0), c.expected) << c.cell.value_or("(absent)");
  }
  // Nothing is cached: a changed cell reads its new value.
  data.DATA_STAGE_TABLE[1] = "3";
  EXPECT_EQ(data.getStage_INDEX(0), 3);
  data.DATA_STAGE_TABLE[1] = "4";
  EXPECT_EQ(data.getStage_INDEX(0), 4);
}

TEST(DataCodeTest, NumberTextUsesAPointAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  // Digits on one side of the point are enough (".5", "+3."), but a lone point is not. Exponents,
  // hex and the names of special values, which strtof would take, are refused.
  const std::vector<Case> cases = {
      {"0.5", true, 0.5f}, {" 2 ", true, 2.0f}, {"-1.25", true, -1.25f}, {"+3.", true, 3.0f},
      {".5", true, 0.5f},  {"1e3", false, 0},   {"1,5", false, 0},       {"0x1p3", false, 0},
      {"inf", false, 0},   {"nan", false, 0},   {"", false, 0},          {".", false, 0},
      {"1.2.3", false, 0}, {"5 s", false, 0},
  };
  for (const Case& c : cases) {
    // No accepted case has this value, so an untouched result can be told from a written one.
    float out = -99;
    EXPECT_EQ(DataCode::parseNumberText(c.text, out), c.ok) << c.text;
    EXPECT_FLOAT_EQ(out, c.ok ? c.value : -99) << c.text;  // a failure leaves the value alone
  }
}

TEST(DataCodeTest, StartsAbsentWithTheBuiltInSettingsAsFields) {
  WorldOptions options;
  options.settings.set("default_privacy_url", "https://pp.example/");
  options.settings.set("default_review_url", "https://review.example/");
  test::TestWorld tw(test::fixtureAssets(), test::tempDir("data"), options);
  ASSERT_TRUE(tw->loadScene("Scenes/DataTest"));
  auto* data = tw->findComponent<DataCode>();
  ASSERT_NE(data, nullptr);
  for (const Cell& cell : data->DATA_STAGE_TABLE) EXPECT_FALSE(cell);
  for (const Cell& cell : data->DATA_CHARA_TABLE) EXPECT_FALSE(cell);
  EXPECT_EQ(data->getChara_STEP_MAX(0), 0);

  const std::vector<std::pair<std::string, Value>> defaults = {
      {"SYSTEM_PP_URL", "https://pp.example/"},
      {"SYSTEM_IOS_REVIEW_URL", "https://review.example/"},
      {"SYSTEM_ANDROID_REVIEW_URL", "https://review.example/"},
      {"SYSTEM_LOCAL_PUSH_SHORT", "Someone in the waiting room needs you!"},
      {"SYSTEM_LOCAL_PUSH_LONG",
       "The kettle is on and your patients miss you. Pop back to the clinic!"},
      {"SYSTEM_TWITTER_MESSAGE0", ""},
      {"SYSTEM_TWITTER_MESSAGE1", ""},
      {"SYSTEM_TWITTER_MESSAGE2", ""},
      {"SYSTEM_TWITTER_MESSAGE3", ""},
      {"SYSTEM_TWITTER_MESSAGE4", ""},
      {"IGNORE_REVIEW_TO_HINT", 0},
      {"IGNORE_BANNER", 0},
      {"SYSTEM_TRAP_CENTER_COUNT", 5},
      {"SYSTEM_TRAP_CENTER_COUNT_RAND", 1},
      {"SYSTEM_TRAP_TIME", 0.5},
      {"SYSTEM_TRAP_REFLESH_COUNT", 2},
      {"SYSTEM_IGNORE_RECTANGLE", 0},
      {"SYSTEM_INTERSTITIAL_COUNT", 0},
      {"USE_BANNER_TYPE", 0},
      {"SYSTEM_REVIEW_SHOW_COUNT", 10},
      {"SYSTEM_QA_MAX", 5},
      {"HINT_SEE_TASK0", 0},
      {"HINT_SEE_TASK1", 0},
      {"HINT_SEE_TASK2", 0},
      {"HINT_SEE_TASK3", 0},
      {"HINT_SEE_TASK4", 0},
      {"NORMAL_RECTANGLE_PERCENT", ""},
      {"TRAP_RECTANGLE_PERCENT", ""},
  };
  ASSERT_EQ(defaults.size(), DataCode::SETTINGS.size());
  for (const auto& [field, expected] : defaults) {
    auto got = tw->field("DataCode." + field);
    ASSERT_TRUE(got) << field;
    EXPECT_EQ(*got, expected) << field << " = " << got->dump();
  }

  // The tables are fields too: flat lists of every cell, absent ones null, the empty text kept.
  data->DATA_STAGE_TABLE[454] = "SUCCESS";
  data->DATA_CHARA_TABLE[4] = "";
  const Value dump = tw->dumpFields();
  ASSERT_EQ(dump["DataCode.DATA_STAGE_TABLE"].size(), 455u);
  ASSERT_EQ(dump["DataCode.DATA_CHARA_TABLE"].size(), 130u);
  EXPECT_TRUE(dump["DataCode.DATA_STAGE_TABLE"][size_t{0}].isNull());
  EXPECT_EQ(tw->field("DataCode.DATA_STAGE_TABLE[454]"), Value("SUCCESS"));
  EXPECT_EQ(tw->field("DataCode.DATA_CHARA_TABLE[4]"), Value(""));
  EXPECT_TRUE(tw->field("DataCode.DATA_CHARA_TABLE[129]")->isNull());
}

TEST(DataCodeTest, CopiesTheShippedDocumentCellForCell) {
  const std::string text =
      readFile(test::shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json");
  auto parsed = parseJson(text);
  ASSERT_TRUE(parsed.value) << parsed.error;
  // Refers into parsed, which must live as long as doc is used.
  const Value& doc = *parsed.value;
  DataCode data;
  ASSERT_TRUE(copyMasterData(doc, data));

  for (int row = 0; row < DataCode::DATA_STAGE_TABLE_MAX; ++row) {
    // The document keeps rows as objects keyed "element0", "element1" and so on, not as a list.
    const Value& r = doc["stage"]["element" + std::to_string(row)];
    EXPECT_EQ(data.DATA_STAGE_TABLE[row * 13 + 0], r["CHARA"].asString());
    EXPECT_EQ(data.getStage_MENU(row), r["MENU"].asString());
    EXPECT_EQ(data.getStage_STEP9(row), r["STEP9"].asString());
  }
  for (int row = 0; row < DataCode::DATA_CHARA_TABLE_MAX; ++row) {
    const Value& r = doc["chara"]["element" + std::to_string(row)];
    EXPECT_EQ(data.getChara_NAME(row), r["NAME"].asString());
    // STEP_MAX is text in the document; stoi throws, and so fails the test, if it is not a number.
    EXPECT_EQ(data.getChara_STEP_MAX(row), std::stoi(r["STEP_MAX"].asString()));
    EXPECT_EQ(data.getChara_STEP_HINT9(row), r["STEP_HINT9"].asString());
  }
  for (const DataCode::Setting& s : DataCode::SETTINGS) {
    const std::string& want = doc[s.key].asString();
    // The kind says which of the three member pointers to follow; the values are text in the
    // document whatever the kind.
    switch (s.kind) {
      case DataCode::Setting::Kind::Text:
        EXPECT_EQ(data.*s.text, want) << s.key;
        break;
      case DataCode::Setting::Kind::Int:
        EXPECT_EQ(data.*s.integer, std::stoi(want)) << s.key;
        break;
      case DataCode::Setting::Kind::Number:
        EXPECT_FLOAT_EQ(data.*s.number, std::stof(want)) << s.key;
        break;
    }
  }
}

// Texts far longer than their boxes (under the download cap) are cut at a character boundary,
// each with a warning; texts of any real length pass whole.
TEST(DataCodeTest, HugeTextsAreCutAtACharacterBoundary) {
  const std::string text =
      readFile(test::shippedAssets() + "/Server/hx-json-bucket/app_master/sorvane.json");
  auto parsed = parseJson(text);
  ASSERT_TRUE(parsed.value) << parsed.error;
  Value doc = *parsed.value;
  std::string name;
  while (name.size() < 200000) name += "\u00e9";  // two bytes each: a cut may fall inside one
  name = "x" + name;
  const std::string chart(600000, 'c');
  const std::string url = "https://example.org/" + std::string(100000, 'p');
  Value chara0 = doc["chara"]["element0"];
  chara0.set("NAME", name);
  chara0.set("INFO", chart);
  Value charas = doc["chara"];
  charas.set("element0", chara0);
  doc.set("chara", charas);
  doc.set("privacy_url", url);

  Log log;
  log.setEcho(false);
  DataCode data;
  ASSERT_TRUE(copyMasterData(doc, data, &log));
  const std::string& cut_name = *data.getChara_NAME(0);
  EXPECT_EQ(cut_name.size(), 255u);  // 256 would end inside a character
  EXPECT_EQ(cut_name, name.substr(0, 255));
  EXPECT_EQ(*data.getChara_INFO(0), chart.substr(0, 4096));
  EXPECT_EQ(data.SYSTEM_PP_URL->size(), 2048u);
  EXPECT_TRUE(log.contains("master data: chara.element0.NAME is 200001 bytes, cut to 255"));
  EXPECT_TRUE(log.contains("master data: chara.element0.INFO is 600000 bytes, cut to 4096"));
  EXPECT_TRUE(log.contains("master data: privacy_url is 100020 bytes, cut to 2048"));
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(*data.getChara_NAME(1), doc["chara"]["element1"]["NAME"].asString());
}

}  // namespace
}  // namespace sorvane
