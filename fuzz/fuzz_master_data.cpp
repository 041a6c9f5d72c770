// The master-data ingest: any downloaded bytes go through the same parse and copy as a download,
// into a DataCode whose every accessor then reads safely, whatever was or was not copied.
#include <cstdlib>

#include "app/register.h"
#include "data/data_code.h"
#include "data/master_data_copy.h"
#include "engine/object.h"
#include "engine/value.h"
#include "support/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvane::fuzz::FuzzWorld fw(sorvane::fuzz::scratchDir());
  sorvane::registerGameComponents(fw.registry);
  auto* code = static_cast<sorvane::DataCode*>(
      fw->addComponent(*fw->createObject("DataCode"), "DataCode", sorvane::Value::object()));
  if (!code) std::abort();
  auto doc = sorvane::parseJson(sorvane::fuzz::asText(data, size));
  if (doc.value) sorvane::copyMasterData(*doc.value, *code);
  // Every row, in range and out of it, reads as a value or absent, never out of bounds.
  for (int row : {-1, 0, 6, 34, 35, 1 << 30}) {
    (void)code->getStage_MENU(row);
    (void)code->getStage_STEP9(row);
    (void)code->getChara_NAME(row);
    (void)code->getChara_STEP_MAX(row);
  }
  (void)fw->dumpFields();
  return 0;
}
