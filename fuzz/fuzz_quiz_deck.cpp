// The quiz deck: any file read as "Datas/QAJson" loads or is refused with a log line, and every
// question number then reads as texts, empty where the deck has none.
#include <string>

#include "app/register.h"
#include "data/data_code.h"
#include "engine/object.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = sorvane::fuzz::scratchDir() + "/deck";
  sorvane::fuzz::writeFile(dir + "/Datas/QAJson.json", sorvane::fuzz::asText(data, size));
  sorvane::fuzz::FuzzWorld fw(dir);
  sorvane::registerGameComponents(fw.registry);
  auto* code = static_cast<sorvane::DataCode*>(
      fw->addComponent(*fw->createObject("DataCode"), "DataCode", sorvane::Value::object()));
  code->createQA();
  for (int i : {-1, 0, 1, 299, 300, 1 << 30}) code->setQA(i);
  code->clearQA();
  return 0;
}
