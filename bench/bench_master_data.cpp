// The master-data download's own work once the body is in: parsing the shipped document and
// copying it into the tables and settings (the goal is 2 ms for both together).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/data_code.h"
#include "data/master_data_copy.h"
#include "engine/value.h"

namespace sorvane {
namespace {

std::string shippedDocument() {
  std::ifstream in(SORVANE_SOURCE_ASSETS "/Server/hx-json-bucket/app_master/sorvane.json",
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void BM_MasterDataParse(benchmark::State& state) {
  const std::string text = shippedDocument();
  for (auto _ : state) {
    ParseResult parsed = parseJson(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MasterDataParse)->Unit(benchmark::kMicrosecond);

void BM_MasterDataCopy(benchmark::State& state) {
  const Value doc = *parseJson(shippedDocument()).value;
  DataCode data;
  for (auto _ : state) {
    bool ok = copyMasterData(doc, data);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_MasterDataCopy)->Unit(benchmark::kMicrosecond);

void BM_MasterDataParseAndCopy(benchmark::State& state) {
  const std::string text = shippedDocument();
  DataCode data;
  for (auto _ : state) {
    ParseResult parsed = parseJson(text);
    bool ok = parsed.value && copyMasterData(*parsed.value, data);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_MasterDataParseAndCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane
