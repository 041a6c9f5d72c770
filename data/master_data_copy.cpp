/*
 * Fills the tables and settings of DataCode from a parsed JSON document: the stage table first,
 * then the chara table, then the entries of DataCode::SETTINGS. Each helper reports failure by
 * returning false, and copyMasterData passes that up at once without undoing earlier writes. A
 * caller that gets false is therefore left holding a mix of new and old values.
 */
#include "data/master_data_copy.h"

#include <array>
#include <string>

#include "data/data_code.h"

namespace sorvane {

namespace {

// A key's position is its column in the flat cell array, so reordering the list moves data to
// other cells. A list shorter than the declared size would still compile and end in null pointers.
constexpr std::array<const char*, DataCode::DATA_STAGE_TABLE_ROW> kStageKeys = {
    "CHARA", "INDEX", "MENU",  "STEP0", "STEP1", "STEP2", "STEP3",
    "STEP4", "STEP5", "STEP6", "STEP7", "STEP8", "STEP9"};

constexpr std::array<const char*, DataCode::DATA_CHARA_TABLE_ROW> kCharaKeys = {
    "INDEX",      "NAME",       "DIFFICULTY", "INFO",       "STEP_MAX",   "DUMMY",
    "STEP_MES0",  "STEP_MES1",  "STEP_MES2",  "STEP_MES3",  "STEP_MES4",  "STEP_MES5",
    "STEP_MES6",  "STEP_MES7",  "STEP_MES8",  "STEP_MES9",  "STEP_HINT0", "STEP_HINT1",
    "STEP_HINT2", "STEP_HINT3", "STEP_HINT4", "STEP_HINT5", "STEP_HINT6", "STEP_HINT7",
    "STEP_HINT8", "STEP_HINT9"};

// A string stores its text, a null an absent value; any other type is a failure.
bool copyText(const Value* v, DataCode::Cell& out) {
  // A key missing from the row fails the copy, while a key present with null is accepted and
  // empties the cell.
  if (!v) return false;
  if (v->isNull()) {
    out.reset();
    return true;
  }
  if (!v->isString()) return false;
  out = v->asString();
  return true;
}

// Rows "element0" .. "element<rows-1>" of table; members beyond them are not read.
template <size_t N, size_t K>
bool copyTable(const Value* table, const std::array<const char*, K>& keys,
               std::array<DataCode::Cell, N>& cells) {
  if (!table || !table->isObject()) return false;
  // N is the flat cell count and K the keys per row: 26 cells with the 13 stage keys make 2 rows.
  constexpr size_t rows = N / K;
  for (size_t i = 0; i < rows; ++i) {
    const Value* row = table->find("element" + std::to_string(i));
    if (!row || !row->isObject()) return false;
    // Cells lie row after row: with 13 keys, MENU (column 2) of row 1 goes to cell 1 * 13 + 2 =
    // 15.
    for (size_t c = 0; c < K; ++c)
      if (!copyText(row->find(keys[c]), cells[i * K + c])) return false;
  }
  return true;
}

// The kind decides which member pointer of the setting is followed, so the two must agree in every
// SETTINGS entry.
bool copySetting(const Value& document, const DataCode::Setting& s, DataCode& data) {
  using Kind = DataCode::Setting::Kind;
  const Value* v = document.find(s.key);
  if (s.kind == Kind::Text) return copyText(v, data.*s.text);
  // Numbers are written as strings; a JSON number or a null here is a failure.
  if (!v || !v->isString()) return false;
  if (s.kind == Kind::Int) return DataCode::parseIntText(v->asString(), data.*s.integer);
  return DataCode::parseNumberText(v->asString(), data.*s.number);
}

}  // namespace

bool copyMasterData(const Value& document, DataCode& data) {
  if (!document.isObject()) return false;
  if (!copyTable(document.find("stage"), kStageKeys, data.DATA_STAGE_TABLE)) return false;
  if (!copyTable(document.find("chara"), kCharaKeys, data.DATA_CHARA_TABLE)) return false;
  for (const DataCode::Setting& s : DataCode::SETTINGS)
    if (!copySetting(document, s, data)) return false;
  return true;
}

}  // namespace sorvane
