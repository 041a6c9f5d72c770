// Copies a parsed master-data document into the tables and settings of DataCode, member by member
// in the document format's order, stopping at the first missing member or wrongly typed value.
#pragma once

#include "engine/value.h"

namespace sorvane {

class DataCode;
class Log;

// True when every cell and setting was copied. On false, the values copied before the failing
// member stay written and everything after it keeps its earlier value. A text longer than its
// column allows is cut at a character boundary, with a warning in log.
bool copyMasterData(const Value& document, DataCode& data, Log* log = nullptr);

}  // namespace sorvane
