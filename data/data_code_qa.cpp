// The quiz deck of DataCode: loaded once on the first frame, then one question at a time is made
// current for the quiz popup.
#include <functional>
#include <string>

#include "data/data_code.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace sorvane {

namespace {

// Deck texts are strings; anything else shows in its JSON form, and an absent member as nothing.
std::string textOf(const Value* v) {
  if (!v || v->isNull()) return std::string();
  if (v->isString()) return v->asString();
  return v->dump();
}

}  // namespace

void DataCode::start() {
  createQA();
}

void DataCode::createQA() {
  DictionaryQA = Value();
  std::optional<std::string> text = world().resources().loadText("Datas/QAJson");
  if (!text) {
    world().log().warning("DataCode: no quiz deck at \"Datas/QAJson\"");
    return;
  }
  ParseResult parsed = parseJson(*text);
  if (!parsed.value) {
    world().log().warning("DataCode: the quiz deck does not parse: " + parsed.error);
    return;
  }
  if (!parsed.value->isObject()) {
    world().log().warning("DataCode: the quiz deck is not a JSON object");
    return;
  }
  DictionaryQA = std::move(*parsed.value);
}

void DataCode::setQA(int index) {
  const Value* member = DictionaryQA.find("element" + std::to_string(index));
  if (member && !member->isObject()) member = nullptr;
  DATA_QA_MES = textOf(member ? member->find("MES") : nullptr);
  DATA_QA_YES = textOf(member ? member->find("YES") : nullptr);
  DATA_QA_NO = textOf(member ? member->find("NO") : nullptr);
}

void DataCode::clearQA() {
  DATA_QA_MES.clear();
  DATA_QA_YES.clear();
  DATA_QA_NO.clear();
}

void DataCode::describeQA(ClassBuilder<DataCode>& c) {
  c.field("DictionaryQA",
          std::function<Value(const DataCode&)>([](const DataCode& d) { return d.DictionaryQA; }));
  c.field("DATA_QA_MES", &DataCode::DATA_QA_MES);
  c.field("DATA_QA_YES", &DataCode::DATA_QA_YES);
  c.field("DATA_QA_NO", &DataCode::DATA_QA_NO);
}

}  // namespace sorvane
