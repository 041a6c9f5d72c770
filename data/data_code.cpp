/*
 * Turns table cells and setting texts into the values the rest of the program reads. The tables
 * are flat arrays of optional text, and the accessors work out an element from row and column,
 * then return it by reference or convert it with the strict parsers here. SETTINGS ties each
 * system setting's field name, document key and member together, and describe walks it to publish
 * them. awake puts build-setting addresses in place first, so it must run before downloaded data
 * is copied in, or it would overwrite that data.
 */
#include "data/data_code.h"

#include <cstdint>
#include <locale>
#include <sstream>

#include "engine/world.h"

namespace sorvane {

namespace {

using Kind = DataCode::Setting::Kind;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The result is a view into the caller's text, not a copy; text of white space alone comes back
// empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Each of the three builders sets the one member pointer that matches its Kind and leaves the
// other two null, so a reader must check kind before using a pointer.
constexpr DataCode::Setting text(const char* field, const char* key, DataCode::Cell DataCode::*m) {
  return {field, key, Kind::Text, m, nullptr, nullptr};
}
constexpr DataCode::Setting integer(const char* field, const char* key, int DataCode::*m) {
  return {field, key, Kind::Int, nullptr, m, nullptr};
}
// Keeps an absent cell apart from an empty one: the first becomes a null Value, the second an
// empty text.
Value cellValue(const DataCode::Cell& cell) {
  return cell ? Value(*cell) : Value();
}

Value cellList(const DataCode::Cell* cells, size_t n) {
  Value list = Value::array();
  for (size_t i = 0; i < n; ++i) list.push(cellValue(cells[i]));
  return list;
}

constexpr DataCode::Setting number(const char* field, const char* key, float DataCode::*m) {
  return {field, key, Kind::Number, nullptr, nullptr, m};
}

}  // namespace

// One lasting empty cell, so that accessors returning a reference have something to refer to when
// the row or step is out of range.
const DataCode::Cell DataCode::kAbsent;

// Keep the number of rows equal to SETTING_COUNT. An extra row does not compile, but a missing one
// does, and leaves a last entry with null names and null pointers that describe would then use.
const std::array<DataCode::Setting, DataCode::SETTING_COUNT> DataCode::SETTINGS = {{
    text("SYSTEM_PP_URL", "privacy_url", &DataCode::SYSTEM_PP_URL),
    text("SYSTEM_IOS_REVIEW_URL", "ios_review_url", &DataCode::SYSTEM_IOS_REVIEW_URL),
    text("SYSTEM_ANDROID_REVIEW_URL", "android_review_url", &DataCode::SYSTEM_ANDROID_REVIEW_URL),
    text("SYSTEM_LOCAL_PUSH_SHORT", "local_push_short", &DataCode::SYSTEM_LOCAL_PUSH_SHORT),
    text("SYSTEM_LOCAL_PUSH_LONG", "local_push_long", &DataCode::SYSTEM_LOCAL_PUSH_LONG),
    text("SYSTEM_TWITTER_MESSAGE0", "twitter_message0", &DataCode::SYSTEM_TWITTER_MESSAGE0),
    text("SYSTEM_TWITTER_MESSAGE1", "twitter_message1", &DataCode::SYSTEM_TWITTER_MESSAGE1),
    text("SYSTEM_TWITTER_MESSAGE2", "twitter_message2", &DataCode::SYSTEM_TWITTER_MESSAGE2),
    text("SYSTEM_TWITTER_MESSAGE3", "twitter_message3", &DataCode::SYSTEM_TWITTER_MESSAGE3),
    text("SYSTEM_TWITTER_MESSAGE4", "twitter_message4", &DataCode::SYSTEM_TWITTER_MESSAGE4),
    integer("IGNORE_REVIEW_TO_HINT", "ignore_review_to_hint", &DataCode::IGNORE_REVIEW_TO_HINT),
    integer("IGNORE_BANNER", "ignore_banner", &DataCode::IGNORE_BANNER),
    integer("SYSTEM_TRAP_CENTER_COUNT", "android_trap_center_count",
            &DataCode::SYSTEM_TRAP_CENTER_COUNT),
    integer("SYSTEM_TRAP_CENTER_COUNT_RAND", "android_trap_center_count_rand",
            &DataCode::SYSTEM_TRAP_CENTER_COUNT_RAND),
    number("SYSTEM_TRAP_TIME", "android_trap_time", &DataCode::SYSTEM_TRAP_TIME),
    integer("SYSTEM_TRAP_REFLESH_COUNT", "android_trap_reflesh_count",
            &DataCode::SYSTEM_TRAP_REFLESH_COUNT),
    integer("SYSTEM_IGNORE_RECTANGLE", "android_ignore_rectangle",
            &DataCode::SYSTEM_IGNORE_RECTANGLE),
    integer("SYSTEM_INTERSTITIAL_COUNT", "android_interstitial_count",
            &DataCode::SYSTEM_INTERSTITIAL_COUNT),
    integer("USE_BANNER_TYPE", "android_use_banner_type", &DataCode::USE_BANNER_TYPE),
    integer("SYSTEM_REVIEW_SHOW_COUNT", "review_show_count", &DataCode::SYSTEM_REVIEW_SHOW_COUNT),
    integer("SYSTEM_QA_MAX", "qa_max", &DataCode::SYSTEM_QA_MAX),
    integer("HINT_SEE_TASK0", "hint_see_task0", &DataCode::HINT_SEE_TASK0),
    integer("HINT_SEE_TASK1", "hint_see_task1", &DataCode::HINT_SEE_TASK1),
    integer("HINT_SEE_TASK2", "hint_see_task2", &DataCode::HINT_SEE_TASK2),
    integer("HINT_SEE_TASK3", "hint_see_task3", &DataCode::HINT_SEE_TASK3),
    integer("HINT_SEE_TASK4", "hint_see_task4", &DataCode::HINT_SEE_TASK4),
    text("NORMAL_RECTANGLE_PERCENT", "android_normal_rectangle_percent",
         &DataCode::NORMAL_RECTANGLE_PERCENT),
    text("TRAP_RECTANGLE_PERCENT", "android_trap_rectangle_percent",
         &DataCode::TRAP_RECTANGLE_PERCENT),
}};

// Writes out only on success, so a caller's default survives a refused text. " -42 " gives -42,
// while "4 2", "1.5" and "0x10" are refused at the first character that is not a digit.
bool DataCode::parseIntText(std::string_view s, int& out) {
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches a sign with nothing after it as well as empty text.
  if (s.empty()) return false;
  int64_t value = 0;
  for (char c : s) {
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
    // The limit is 2147483648, one more than INT32_MAX, so that the digits of -2147483648 get
    // through; without the minus sign the same digits are refused by the range check below.
    if (value > int64_t{INT32_MAX} + 1) return false;  // stop before the product can overflow
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

bool DataCode::parseNumberText(std::string_view s, float& out) {
  s = trim(s);
  size_t i = 0, digits = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // "3." and ".5" pass with one digit each; "." has none, and "1e5" stops at the e before the end
  // of the text.
  if (digits == 0 || i != s.size()) return false;
  // The grammar is checked above; the classic locale keeps the point the separator everywhere.
  std::istringstream in{std::string(s)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // The limits lie just inside the range of float, so the narrowing below cannot overflow.
  if (in.fail() || !(value >= -3.4e38 && value <= 3.4e38)) return false;
  out = static_cast<float>(value);
  return true;
}

// A result of 0 may mean an absent cell, unreadable text or a real "0"; read the cell itself where
// that matters.
int DataCode::cellInt(const Cell& cell) {
  int value = 0;
  if (cell && parseIntText(*cell, value)) return value;
  return 0;
}

// Only the row is checked, so column must be 0 to 12. Row 2, column 3 is element 2 * 13 + 3 = 29.
const DataCode::Cell& DataCode::stage(int index, int column) const {
  if (index < 0 || index >= DATA_STAGE_TABLE_MAX) return kAbsent;
  return DATA_STAGE_TABLE[static_cast<size_t>(index * DATA_STAGE_TABLE_ROW + column)];
}

const DataCode::Cell& DataCode::chara(int index, int column) const {
  if (index < 0 || index >= DATA_CHARA_TABLE_MAX) return kAbsent;
  return DATA_CHARA_TABLE[static_cast<size_t>(index * DATA_CHARA_TABLE_ROW + column)];
}

// The step check keeps a read inside its own group of columns: step 10 of the chara messages would
// be column 6 + 10 = 16, which is the first hint.
const DataCode::Cell& DataCode::stepCell(bool stage_table, int index, int first_column,
                                         int step) const {
  if (step < 0 || step >= STEP_COLUMNS) return kAbsent;
  return stage_table ? stage(index, first_column + step) : chara(index, first_column + step);
}

void DataCode::awake() {
  // The placeholder pages are build settings; the master data replaces them.
  if (const Value& v = world().setting("default_privacy_url"); v.isString())
    SYSTEM_PP_URL = v.asString();
  // One build setting fills both stores' addresses; if it is not a string, both keep their empty
  // default.
  if (const Value& v = world().setting("default_review_url"); v.isString()) {
    SYSTEM_IOS_REVIEW_URL = v.asString();
    SYSTEM_ANDROID_REVIEW_URL = v.asString();
  }
}

void DataCode::describe(ClassBuilder<DataCode>& c) {
  describeQA(c);  // the current quiz question (data_code_qa.cpp)
  // The tables as flat lists, element r * ROW + c; an absent cell is null.
  c.field("DATA_STAGE_TABLE", std::function<Value(const DataCode&)>([](const DataCode& d) {
            return cellList(d.DATA_STAGE_TABLE.data(), d.DATA_STAGE_TABLE.size());
          }));
  c.field("DATA_CHARA_TABLE", std::function<Value(const DataCode&)>([](const DataCode& d) {
            return cellList(d.DATA_CHARA_TABLE.data(), d.DATA_CHARA_TABLE.size());
          }));
  for (const Setting& s : SETTINGS) {
    switch (s.kind) {
      case Kind::Text:
        // Text goes through a getter, unlike the numbers, because an absent cell has to be shown
        // as null. The getter captures the member pointer and reads the cell when called, so it
        // follows later changes.
        c.field(s.field, std::function<Value(const DataCode&)>(
                             [m = s.text](const DataCode& d) { return cellValue(d.*m); }));
        break;
      case Kind::Int:
        c.field(s.field, s.integer);
        break;
      case Kind::Number:
        c.field(s.field, s.number);
        break;
    }
  }
}

}  // namespace sorvane
