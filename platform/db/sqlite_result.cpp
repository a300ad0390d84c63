/*
 * Translates SQLite result codes into the layer's DbResult and, for failures only, attaches a
 * description.
 */
#include "platform/db/sqlite_result.h"

#include <sqlite3.h>

namespace plat {

namespace {

// The low byte of an extended code is its primary code. A unique violation is 2067, or 8 * 256 +
// 19, and the mask leaves 19, SQLITE_CONSTRAINT. Codes without a case of their own become Error.
DbCode CodeOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_OK: return DbCode::Ok;
    case SQLITE_ROW: return DbCode::Row;
    case SQLITE_DONE: return DbCode::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbCode::Busy;
    case SQLITE_READONLY: return DbCode::ReadOnly;
    case SQLITE_IOERR: return DbCode::IoError;
    case SQLITE_CORRUPT: return DbCode::Corrupt;
    case SQLITE_FULL: return DbCode::Full;
    case SQLITE_CANTOPEN: return DbCode::CantOpen;
    case SQLITE_CONSTRAINT: return DbCode::Constraint;
    case SQLITE_NOTADB: return DbCode::NotADatabase;
    case SQLITE_NOMEM: return DbCode::NoMemory;
    case SQLITE_RANGE: return DbCode::Range;
    case SQLITE_MISUSE: return DbCode::Misuse;
    default: return DbCode::Error;
    }
}

} // namespace

// db may be null, in which case the text comes from the code alone. Ok, Row and Done leave the
// description empty.
DbResult SqliteResult(int code, sqlite3* db)
{
    DbResult result;
    result.code = CodeOf(code);
    if (!result.ok()) {
        // The connection's message names the failure more closely than the
        // code's, but only when it is about this same failure.
        const char* message = db && (sqlite3_extended_errcode(db) == code || sqlite3_errcode(db) == (code & 0xFF))
            ? sqlite3_errmsg(db)
            : sqlite3_errstr(code);
        result.description = message ? message : "database error";
    }
    return result;
}

} // namespace plat
