// The master data in memory: the stage and chara tables (read through getStage_/getChara_) and the
// system settings (read as fields), holding built-in defaults until the download replaces them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/registry.h"

namespace sorvane {

class DataCode : public Component {
 public:
  // A table cell or text setting: absent (no text) is distinct from the empty text.
  using Cell = std::optional<std::string>;

  static constexpr int STAGE_MAX = 5;              // characters
  static constexpr int CURE_MENU_MAX = 7;          // menu items per character
  static constexpr int LIFE_MAX = 7;               // heart marks; also the largest valid STEP_MAX
  static constexpr int QA_MAX = 300;               // questions in the quiz deck
  static constexpr int DATA_STAGE_TABLE_MAX = 35;  // stage rows (characters x menu items)
  static constexpr int DATA_STAGE_TABLE_ROW = 13;  // cells in one stage row
  static constexpr int DATA_CHARA_TABLE_MAX = 5;   // chara rows
  static constexpr int DATA_CHARA_TABLE_ROW = 26;  // cells in one chara row

  // Row after row; cell (r, c) is element r * ROW + c. Every cell starts absent.
  std::array<Cell, DATA_STAGE_TABLE_MAX * DATA_STAGE_TABLE_ROW> DATA_STAGE_TABLE;
  std::array<Cell, DATA_CHARA_TABLE_MAX * DATA_CHARA_TABLE_ROW> DATA_CHARA_TABLE;

  // --- System settings, with their built-in defaults ---
  Cell SYSTEM_PP_URL = std::string();              // build setting "default_privacy_url"
  Cell SYSTEM_IOS_REVIEW_URL = std::string();      // build setting "default_review_url"
  Cell SYSTEM_ANDROID_REVIEW_URL = std::string();  // the same as SYSTEM_IOS_REVIEW_URL
  Cell SYSTEM_LOCAL_PUSH_SHORT = std::string("Someone in the waiting room needs you!");
  Cell SYSTEM_LOCAL_PUSH_LONG =
      std::string("The kettle is on and your patients miss you. Pop back to the clinic!");
  Cell SYSTEM_TWITTER_MESSAGE0 = std::string();
  Cell SYSTEM_TWITTER_MESSAGE1 = std::string();
  Cell SYSTEM_TWITTER_MESSAGE2 = std::string();
  Cell SYSTEM_TWITTER_MESSAGE3 = std::string();
  Cell SYSTEM_TWITTER_MESSAGE4 = std::string();
  int IGNORE_REVIEW_TO_HINT = 0;
  int IGNORE_BANNER = 0;
  int SYSTEM_TRAP_CENTER_COUNT = 5;
  int SYSTEM_TRAP_CENTER_COUNT_RAND = 1;
  float SYSTEM_TRAP_TIME = 0.5f;  // seconds
  int SYSTEM_TRAP_REFLESH_COUNT = 2;
  int SYSTEM_IGNORE_RECTANGLE = 0;
  int SYSTEM_INTERSTITIAL_COUNT = 0;
  int USE_BANNER_TYPE = 0;
  int SYSTEM_REVIEW_SHOW_COUNT = 10;
  int SYSTEM_QA_MAX = 5;
  int HINT_SEE_TASK0 = 0;
  int HINT_SEE_TASK1 = 0;
  int HINT_SEE_TASK2 = 0;
  int HINT_SEE_TASK3 = 0;
  int HINT_SEE_TASK4 = 0;
  Cell NORMAL_RECTANGLE_PERCENT = std::string();  // weight string "a,b,c"
  Cell TRAP_RECTANGLE_PERCENT = std::string();

  // One system setting: its field, the document key that replaces it and how it is read.
  struct Setting {
    enum class Kind { Text, Int, Number };
    const char* field;
    const char* key;
    Kind kind;
    Cell DataCode::*text = nullptr;
    int DataCode::*integer = nullptr;
    float DataCode::*number = nullptr;
  };
  static constexpr int SETTING_COUNT = 28;
  static const std::array<Setting, SETTING_COUNT> SETTINGS;  // in document order

  // The cells of step 0..STEP_COLUMNS-1 by number, one column after the other; any other step
  // reads as absent. The numbered accessors below are these with the step written in the name.
  static constexpr int STEP_COLUMNS = 10;
  const Cell& getStage_STEP(int index, int step) const { return stepCell(true, index, 3, step); }
  const Cell& getChara_STEP_MES(int index, int step) const {
    return stepCell(false, index, 6, step);
  }
  const Cell& getChara_STEP_HINT(int index, int step) const {
    return stepCell(false, index, 16, step);
  }

  // --- Stage rows 0 to 34; a row outside the table reads as absent or 0 ---
  int getStage_INDEX(int index) const { return stageInt(index, 1); }
  const Cell& getStage_MENU(int index) const { return stage(index, 2); }
  const Cell& getStage_STEP0(int index) const { return stage(index, 3); }
  const Cell& getStage_STEP1(int index) const { return stage(index, 4); }
  const Cell& getStage_STEP2(int index) const { return stage(index, 5); }
  const Cell& getStage_STEP3(int index) const { return stage(index, 6); }
  const Cell& getStage_STEP4(int index) const { return stage(index, 7); }
  const Cell& getStage_STEP5(int index) const { return stage(index, 8); }
  const Cell& getStage_STEP6(int index) const { return stage(index, 9); }
  const Cell& getStage_STEP7(int index) const { return stage(index, 10); }
  const Cell& getStage_STEP8(int index) const { return stage(index, 11); }
  const Cell& getStage_STEP9(int index) const { return stage(index, 12); }

  // --- Chara rows 0 to 4 ---
  int getChara_INDEX(int index) const { return charaInt(index, 0); }
  const Cell& getChara_NAME(int index) const { return chara(index, 1); }
  int getChara_DIFFICULTY(int index) const { return charaInt(index, 2); }
  const Cell& getChara_INFO(int index) const { return chara(index, 3); }
  int getChara_STEP_MAX(int index) const { return charaInt(index, 4); }
  int getChara_DUMMY(int index) const { return charaInt(index, 5); }
  const Cell& getChara_STEP_MES0(int index) const { return chara(index, 6); }
  const Cell& getChara_STEP_MES1(int index) const { return chara(index, 7); }
  const Cell& getChara_STEP_MES2(int index) const { return chara(index, 8); }
  const Cell& getChara_STEP_MES3(int index) const { return chara(index, 9); }
  const Cell& getChara_STEP_MES4(int index) const { return chara(index, 10); }
  const Cell& getChara_STEP_MES5(int index) const { return chara(index, 11); }
  const Cell& getChara_STEP_MES6(int index) const { return chara(index, 12); }
  const Cell& getChara_STEP_MES7(int index) const { return chara(index, 13); }
  const Cell& getChara_STEP_MES8(int index) const { return chara(index, 14); }
  const Cell& getChara_STEP_MES9(int index) const { return chara(index, 15); }
  const Cell& getChara_STEP_HINT0(int index) const { return chara(index, 16); }
  const Cell& getChara_STEP_HINT1(int index) const { return chara(index, 17); }
  const Cell& getChara_STEP_HINT2(int index) const { return chara(index, 18); }
  const Cell& getChara_STEP_HINT3(int index) const { return chara(index, 19); }
  const Cell& getChara_STEP_HINT4(int index) const { return chara(index, 20); }
  const Cell& getChara_STEP_HINT5(int index) const { return chara(index, 21); }
  const Cell& getChara_STEP_HINT6(int index) const { return chara(index, 22); }
  const Cell& getChara_STEP_HINT7(int index) const { return chara(index, 23); }
  const Cell& getChara_STEP_HINT8(int index) const { return chara(index, 24); }
  const Cell& getChara_STEP_HINT9(int index) const { return chara(index, 25); }

  // Decimal integer text: optional sign, surrounding white space allowed, 32-bit range.
  static bool parseIntText(std::string_view text, int& out);
  // Decimal number text with a point as the separator ("0.5", "-2", "3."); no exponent.
  static bool parseNumberText(std::string_view text, float& out);
  // An int accessor's reading of a cell: 0 when absent or not decimal integer text.
  static int cellInt(const Cell& cell);

  void awake() override;
  static void describe(ClassBuilder<DataCode>& c);

  // ---- Quiz deck (data_code_qa.cpp) ----
  // The parsed "Datas/QAJson": an object of "element0" ... "element299", each {MES, YES, NO};
  // null until createQA finds an object. A missing deck or member reads as empty texts.
  Value DictionaryQA;
  std::string DATA_QA_MES;  // the current question
  std::string DATA_QA_YES;  // its first answer
  std::string DATA_QA_NO;   // its second answer
  void start() override;    // first frame: createQA
  void createQA();
  void setQA(int index);
  void clearQA();
  static void describeQA(ClassBuilder<DataCode>& c);
  // ---- end of quiz deck ----

 private:
  const Cell& stage(int index, int column) const;
  const Cell& chara(int index, int column) const;
  int stageInt(int index, int column) const { return cellInt(stage(index, column)); }
  int charaInt(int index, int column) const { return cellInt(chara(index, column)); }
  const Cell& stepCell(bool stage_table, int index, int first_column, int step) const;

  static const Cell kAbsent;  // what a row outside the tables reads as
};

}  // namespace sorvane
