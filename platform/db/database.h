// One open database file of the embedded SQL engine.
//
// SQL text handed to Prepare and Execute is the program's own: every outside
// value travels as a bound parameter of a prepared statement (statement.h).
// Each connection writes with full synchronisation, so a change whose call
// has returned survives the process being killed or the machine stopping,
// and waits up to kBusyTimeoutMs for another connection's lock.
#pragma once

#include "platform/db/db_result.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

struct sqlite3;

namespace plat {

class Statement;

enum class DbOpenMode {
    OpenExisting, // read-write; a missing file fails with CantOpen
    OpenOrCreate, // read-write; a missing file is created empty
    ReadOnly,     // a missing file fails with CantOpen
};

inline constexpr int kBusyTimeoutMs = 5000;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file. Before anything is written, the file is read once, so
    // that one which is not a database fails here with NotADatabase and is
    // left exactly as it was. An open database is closed first.
    DbResult Open(const std::filesystem::path& path, DbOpenMode mode);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Prepares one statement of the program's own SQL text.
    DbResult Prepare(std::string_view sql, Statement& statement);

    // Runs SQL text of the program's own that takes no values, to its end;
    // the first failure stops it.
    DbResult Execute(std::string_view sql);

    // Whether a table of that name exists (names compare ignoring ASCII
    // case, as the engine's do).
    DbResult HasTable(std::string_view name, bool& exists);

    // Whether a transaction is open on this connection.
    bool InTransaction() const;

    // The row key given to the last row added through this connection, and
    // the rows changed by the last INSERT, UPDATE or DELETE.
    int64_t LastInsertRowId() const;
    int64_t Changes() const;

private:
    DbResult Failure(int code) const;

    sqlite3* m_db = nullptr;
};

} // namespace plat
