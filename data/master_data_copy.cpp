#include "data/master_data_copy.h"

#include <array>
#include <string>

#include "data/data_code.h"
#include "engine/log.h"

namespace sorvane {

namespace {

// Each column with the most bytes a cell may hold: enough for any real text in its box, far less
// than a document under the download cap could carry (a 200 KB name once took seconds to draw).
struct Column {
  const char* key;
  size_t max_bytes;
};
constexpr size_t kNumber = 64, kLabel = 256, kLine = 1024, kChart = 4096;
constexpr size_t kSettingText = 2048;  // addresses, share messages, weight strings

constexpr std::array<Column, DataCode::DATA_STAGE_TABLE_ROW> kStageKeys = {{
    {"CHARA", kNumber},
    {"INDEX", kNumber},
    {"MENU", kLabel},
    {"STEP0", kLabel},
    {"STEP1", kLabel},
    {"STEP2", kLabel},
    {"STEP3", kLabel},
    {"STEP4", kLabel},
    {"STEP5", kLabel},
    {"STEP6", kLabel},
    {"STEP7", kLabel},
    {"STEP8", kLabel},
    {"STEP9", kLabel},
}};

constexpr std::array<Column, DataCode::DATA_CHARA_TABLE_ROW> kCharaKeys = {{
    {"INDEX", kNumber},    {"NAME", kLabel},      {"DIFFICULTY", kNumber}, {"INFO", kChart},
    {"STEP_MAX", kNumber}, {"DUMMY", kLabel},     {"STEP_MES0", kLine},    {"STEP_MES1", kLine},
    {"STEP_MES2", kLine},  {"STEP_MES3", kLine},  {"STEP_MES4", kLine},    {"STEP_MES5", kLine},
    {"STEP_MES6", kLine},  {"STEP_MES7", kLine},  {"STEP_MES8", kLine},    {"STEP_MES9", kLine},
    {"STEP_HINT0", kLine}, {"STEP_HINT1", kLine}, {"STEP_HINT2", kLine},   {"STEP_HINT3", kLine},
    {"STEP_HINT4", kLine}, {"STEP_HINT5", kLine}, {"STEP_HINT6", kLine},   {"STEP_HINT7", kLine},
    {"STEP_HINT8", kLine}, {"STEP_HINT9", kLine},
}};

// A string stores its text (cut at a character boundary to max_bytes, with a warning), a null an
// absent value; any other type is a failure.
bool copyText(const Value* v, DataCode::Cell& out, size_t max_bytes, const std::string& where,
              Log* log) {
  if (!v) return false;
  if (v->isNull()) {
    out.reset();
    return true;
  }
  if (!v->isString()) return false;
  const std::string& text = v->asString();
  if (text.size() <= max_bytes) {
    out = text;
    return true;
  }
  size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  out = text.substr(0, cut);
  if (log)
    log->warning("master data: " + where + " is " + std::to_string(text.size()) +
                 " bytes, cut to " + std::to_string(cut));
  return true;
}

// Rows "element0" .. "element<rows-1>" of table; members beyond them are not read.
template <size_t N, size_t K>
bool copyTable(const Value* table, const char* name, const std::array<Column, K>& columns,
               std::array<DataCode::Cell, N>& cells, Log* log) {
  if (!table || !table->isObject()) return false;
  constexpr size_t rows = N / K;
  for (size_t i = 0; i < rows; ++i) {
    const std::string element = "element" + std::to_string(i);
    const Value* row = table->find(element);
    if (!row || !row->isObject()) return false;
    for (size_t c = 0; c < K; ++c) {
      const Column& col = columns[c];
      if (!copyText(row->find(col.key), cells[i * K + c], col.max_bytes,
                    std::string(name) + "." + element + "." + col.key, log))
        return false;
    }
  }
  return true;
}

bool copySetting(const Value& document, const DataCode::Setting& s, DataCode& data, Log* log) {
  using Kind = DataCode::Setting::Kind;
  const Value* v = document.find(s.key);
  if (s.kind == Kind::Text) return copyText(v, data.*s.text, kSettingText, s.key, log);
  // Numbers are written as strings; a JSON number or a null here is a failure.
  if (!v || !v->isString()) return false;
  if (s.kind == Kind::Int) return DataCode::parseIntText(v->asString(), data.*s.integer);
  return DataCode::parseNumberText(v->asString(), data.*s.number);
}

}  // namespace

bool copyMasterData(const Value& document, DataCode& data, Log* log) {
  if (!document.isObject()) return false;
  if (!copyTable(document.find("stage"), "stage", kStageKeys, data.DATA_STAGE_TABLE, log))
    return false;
  if (!copyTable(document.find("chara"), "chara", kCharaKeys, data.DATA_CHARA_TABLE, log))
    return false;
  for (const DataCode::Setting& s : DataCode::SETTINGS)
    if (!copySetting(document, s, data, log)) return false;
  return true;
}

}  // namespace sorvane
