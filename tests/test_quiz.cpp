// The quiz: the shipped deck, the current question on DataCode, and runs of the popup page by
// page with their counters, the answer shown back and the ad calls at each page change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/renderables.h"
#include "game_fixture.h"

namespace sorvane {
namespace {

using test::Game;
using IC = InputCode;

const char* const kPages[] = {"question", "next", "end"};

std::string meshText(Game& g, const std::string& path) {
  GameObject* o = g.tw->find(path);
  TextMesh* t = o ? o->getComponent<TextMesh>() : nullptr;
  return t ? t->text : "<missing " + path + ">";
}

struct Quiz : ::testing::Test {
  void SetUp() override {
    g.boot();
    data = g.main->dataCode;
    ASSERT_NE(data, nullptr);
    data->SYSTEM_IGNORE_RECTANGLE = 1;  // no centre trap can take the frames of a run
  }
  // One main-loop frame with `code` in the first input slot.
  void press(int code) {
    g.input->input_status[0] = code;
    g.tw.frames(1);
  }
  // The one page that shows, or "" when none or several do.
  std::string page() {
    std::string shown;
    for (const char* p : kPages)
      if (g.active(std::string("prefabPopupQABase/anim/base/") + p)) {
        if (!shown.empty()) return "";
        shown = p;
      }
    return shown;
  }
  std::string counter() {
    return meshText(g, "prefabPopupQABase/anim/base/" + page() + "/count/text");
  }
  Game g;
  DataCode* data = nullptr;
};

TEST_F(Quiz, TheShippedDeckHasThreeHundredCompleteQuestions) {
  ASSERT_TRUE(data->DictionaryQA.isObject());
  EXPECT_EQ(data->DictionaryQA.size(), static_cast<size_t>(DataCode::QA_MAX));
  for (int i = 0; i < DataCode::QA_MAX; ++i) {
    const Value* q = data->DictionaryQA.find("element" + std::to_string(i));
    ASSERT_NE(q, nullptr) << i;
    for (const char* key : {"MES", "YES", "NO"}) {
      const Value* v = q->find(key);
      ASSERT_TRUE(v && v->isString() && !v->asString().empty()) << "element" << i << " " << key;
    }
  }
  EXPECT_EQ(g.tw->field("DataCode.DictionaryQA"), data->DictionaryQA);  // the runner sees it too
  data->setQA(299);
  EXPECT_EQ(data->DATA_QA_MES, data->DictionaryQA["element299"]["MES"].asString());
  EXPECT_EQ(data->DATA_QA_NO, data->DictionaryQA["element299"]["NO"].asString());
}

TEST_F(Quiz, MissingMembersReadAsEmptyAndOtherValuesInTheirTextForm) {
  data->DictionaryQA = *parseJson(R"({"element0": {"MES": 12, "YES": true},
                                      "element1": "not a question"})")
                            .value;
  struct Case {
    int index;
    std::vector<std::string> texts;  // MES, YES, NO
  };
  const Case cases[] = {{0, {"12", "true", ""}}, {1, {"", "", ""}}, {2, {"", "", ""}}};
  for (const Case& c : cases) {
    data->DATA_QA_MES = data->DATA_QA_YES = data->DATA_QA_NO = "stale";
    data->setQA(c.index);
    EXPECT_EQ((std::vector<std::string>{data->DATA_QA_MES, data->DATA_QA_YES, data->DATA_QA_NO}),
              c.texts)
        << c.index;
  }
  data->setQA(0);
  data->clearQA();
  EXPECT_EQ(data->DATA_QA_MES + data->DATA_QA_YES + data->DATA_QA_NO, "");
}

// A deck that is missing or not an object leaves none loaded, and the quiz shows empty texts.
TEST(QuizDeck, AMissingOrBrokenDeckLoadsNothing) {
  const std::string cases[] = {"", "[1, 2, 3]", "{\"element0\": "};
  for (const std::string& deck : cases) {
    const std::filesystem::path assets = test::tempDir("deck");
    std::filesystem::create_directories(assets / "Scenes");
    std::filesystem::copy_file(test::fixtureAssets() + "/Scenes/DataTest.json",
                               assets / "Scenes/DataTest.json");
    if (!deck.empty()) {
      std::filesystem::create_directories(assets / "Datas");
      std::ofstream(assets / "Datas/QAJson.json") << deck;
    }
    test::TestWorld tw(assets.string());
    ASSERT_TRUE(tw->loadScene("Scenes/DataTest"));
    tw.frames(1);
    DataCode* d = tw->findComponent<DataCode>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->DictionaryQA.isNull()) << deck;
    EXPECT_TRUE(tw->log().contains("quiz deck")) << deck;
    d->setQA(0);
    EXPECT_EQ(d->DATA_QA_MES + d->DATA_QA_YES + d->DATA_QA_NO, "") << deck;
  }
}

// A run of n questions: each answer shows the next question's number already, and the answer to
// the last one leads to the end page.
TEST_F(Quiz, RunsShowTheirCountersPageByPage) {
  struct Step {
    int code;  // pressed before the page is read; 0 for the opening page
    std::string page, counter;
  };
  struct Case {
    int count;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {1, {{0, "question", "1/1"}, {IC::INPUT_BUTTON_QA_NO, "end", "1/1"}}},
      {2,
       {{0, "question", "1/2"},
        {IC::INPUT_BUTTON_QA_YES, "next", "2/2"},
        {IC::INPUT_BUTTON_QA_NEXT, "question", "2/2"},
        {IC::INPUT_BUTTON_QA_NO, "end", "2/2"}}},
      {3,
       {{0, "question", "1/3"},
        {IC::INPUT_BUTTON_QA_YES, "next", "2/3"},
        {IC::INPUT_BUTTON_QA_NEXT, "question", "2/3"},
        {IC::INPUT_BUTTON_QA_NO, "next", "3/3"},
        {IC::INPUT_BUTTON_QA_NEXT, "question", "3/3"},
        {IC::INPUT_BUTTON_QA_YES, "end", "3/3"}}},
  };
  for (const Case& c : cases) {
    g.main->showQAPopup(c.count);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.code) press(s.code);
      EXPECT_EQ(page(), s.page) << "run of " << c.count << ", step " << i;
      EXPECT_EQ(counter(), s.counter) << "run of " << c.count << ", step " << i;
    }
    press(IC::INPUT_BUTTON_QA_END);
    EXPECT_FALSE(g.main->popup_qa) << c.count;
    EXPECT_FALSE(g.active("prefabPopupQABase")) << c.count;
  }
}

// The question page carries the deck's texts; the next pages show the chosen button's text back.
TEST_F(Quiz, TheAnswerPageShowsTheChosenButtonsText) {
  const std::string q = "prefabPopupQABase/anim/base/question/";
  for (int code : {IC::INPUT_BUTTON_QA_YES, IC::INPUT_BUTTON_QA_NO}) {
    g.main->showQAPopup(2);
    ASSERT_FALSE(data->DATA_QA_YES.empty());
    GameObject* text = g.tw->find(q + "Canvas/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<UIText>()->text, data->DATA_QA_MES);
    EXPECT_EQ(meshText(g, q + "INPUT_BUTTON_QA_YES/text"), data->DATA_QA_YES);
    EXPECT_EQ(meshText(g, q + "INPUT_BUTTON_QA_NO/text"), data->DATA_QA_NO);
    const std::string chosen =
        code == IC::INPUT_BUTTON_QA_YES ? data->DATA_QA_YES : data->DATA_QA_NO;
    press(code);
    EXPECT_EQ(meshText(g, "prefabPopupQABase/anim/base/next/selected/text"), chosen);
    EXPECT_EQ(g.main->popup_qa_input_str, chosen);
    press(IC::INPUT_BUTTON_QA_NEXT);
    press(IC::INPUT_BUTTON_QA_YES);
    EXPECT_EQ(meshText(g, "prefabPopupQABase/anim/base/end/selected/text"), data->DATA_QA_YES);
    press(IC::INPUT_BUTTON_QA_END);
  }
}

TEST_F(Quiz, CodesOfOtherPagesAreIgnored) {
  struct Case {
    std::vector<int> presses;  // to reach the page
    std::vector<int> ignored;
    int status;
  };
  const Case cases[] = {
      {{}, {IC::INPUT_BUTTON_QA_NEXT, IC::INPUT_BUTTON_QA_END}, 0},
      {{IC::INPUT_BUTTON_QA_YES},
       {IC::INPUT_BUTTON_QA_YES, IC::INPUT_BUTTON_QA_NO, IC::INPUT_BUTTON_QA_END},
       1},
      {{IC::INPUT_BUTTON_QA_YES, IC::INPUT_BUTTON_QA_NEXT, IC::INPUT_BUTTON_QA_NO},
       {IC::INPUT_BUTTON_QA_YES, IC::INPUT_BUTTON_QA_NO, IC::INPUT_BUTTON_QA_NEXT},
       2},
  };
  for (const Case& c : cases) {
    g.main->showQAPopup(2);
    for (int code : c.presses) press(code);
    ASSERT_EQ(g.main->popup_qa_status, c.status);
    const int count = g.main->popup_qa_count;
    const std::string mes = data->DATA_QA_MES;
    for (int code : c.ignored) {
      press(code);
      EXPECT_EQ(g.main->popup_qa_status, c.status) << code;
      EXPECT_EQ(g.main->popup_qa_count, count) << code;
      EXPECT_EQ(data->DATA_QA_MES, mes) << code;  // no new question drawn
      EXPECT_TRUE(g.main->popup_qa) << code;
    }
    g.main->hideQAPopup();
  }
}

// Each page change swaps the rectangle placement: one display is up from the opening to END.
TEST_F(Quiz, EveryPageChangeMovesTheRectanglePlacement) {
  data->SYSTEM_IGNORE_RECTANGLE = 0;
  g.main->showQAPopup(2);
  EXPECT_TRUE(g.main->trap_flag);
  for (int code : {IC::INPUT_BUTTON_QA_YES, IC::INPUT_BUTTON_QA_NEXT, IC::INPUT_BUTTON_QA_NO}) {
    press(code);
    EXPECT_TRUE(g.main->trap_flag) << code;
  }
  press(IC::INPUT_BUTTON_QA_END);
  EXPECT_FALSE(g.main->trap_flag);
}

// Real taps through the template: the buttons sit above the backdrop on every page.
TEST_F(Quiz, ARunCanBePlayedByTapping) {
  g.main->showQAPopup(2);
  g.tw.frames(20);
  const std::pair<const char*, int> taps[] = {
      {"INPUT_BUTTON_QA_NO", 1}, {"INPUT_BUTTON_QA_NEXT", 0}, {"INPUT_BUTTON_QA_YES", 2}};
  for (auto [button, status] : taps) {
    g.tw.tap(button);
    EXPECT_EQ(g.main->popup_qa_status, status) << button;
  }
  g.tw.tap("INPUT_BUTTON_QA_END");
  EXPECT_FALSE(g.main->popup_qa);
}

}  // namespace
}  // namespace sorvane
