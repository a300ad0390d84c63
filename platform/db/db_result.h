// The result of every call of the database layer: a code and, for a
// failure, the engine's description of it, which the caller may show.
// Nothing in the database layer throws.
#pragma once

#include <string>

namespace plat {

enum class DbCode {
    Ok,
    Row,          // a step produced a row
    Done,         // a step ran to the end
    Error,        // an SQL error or one not listed below
    Busy,         // another connection holds the lock past the busy timeout
    ReadOnly,     // the database or its folder cannot be written
    IoError,
    Corrupt,      // the file is damaged
    Full,
    CantOpen,     // the file cannot be opened or created
    Constraint,   // a constraint or a trigger refused the change
    NotADatabase, // the file exists but is not a database of this engine
    NoMemory,
    Range,        // a parameter index outside the statement
    Misuse,       // a call on a closed database or an unprepared statement
};

struct DbResult {
    DbCode code = DbCode::Ok;
    std::string description;

    // True for Ok, Row and Done.
    bool ok() const { return code == DbCode::Ok || code == DbCode::Row || code == DbCode::Done; }
    bool row() const { return code == DbCode::Row; }
};

} // namespace plat
