// The random-pick table (tests/random/table.h) compiled by the browser build's compiler and
// library and run under node (tools/web/tests/random.test.js): exit 0 when every pick agrees.
#include <cstdio>

#include "random/table.h"

int main() {
  const auto bad = sorvane::random_table::mismatches();
  for (const auto& line : bad) std::printf("%s\n", line.c_str());
  std::printf("random table: %zu mismatches\n", bad.size());
  return bad.empty() ? 0 : 1;
}
