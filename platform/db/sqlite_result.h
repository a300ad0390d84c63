// Internal to the database layer: turns an engine result code into a
// DbResult with the connection's description of the failure.
#pragma once

#include "platform/db/db_result.h"

struct sqlite3;

namespace plat {

DbResult SqliteResult(int code, sqlite3* db);

} // namespace plat
