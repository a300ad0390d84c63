/*
 * Holds one SQLite connection, runs SQL on it and turns the engine's codes into DbResult values.
 * Open has to succeed first: while m_db is null, Prepare, Execute and HasTable answer Misuse and
 * the other queries give false or 0. Prepare passes ownership of the compiled statement to a
 * Statement, which finalises it.
 */
#include "platform/db/database.h"

#include "platform/db/sqlite_result.h"
#include "platform/db/statement.h"

#include <sqlite3.h>

#include <string>

namespace plat {

Database::~Database()
{
    Close();
}

DbResult Database::Open(const std::filesystem::path& path, DbOpenMode mode)
{
    Close();
    // Without the engine's own mutex, a connection and its statements must not be used by two
    // threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case DbOpenMode::OpenExisting: flags |= SQLITE_OPEN_READWRITE; break;
    case DbOpenMode::OpenOrCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case DbOpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // A failed open usually still yields a handle, which holds the message and must be closed, in
    // that order.
    if (code != SQLITE_OK) {
        DbResult result = SqliteResult(code, db);
        sqlite3_close(db);
        return result;
    }
    // Execute below works on m_db, so it is set before the file has been checked.
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // The engine reads the file only when a statement needs it. Reading the
    // schema here makes a file that is not a database fail now, while
    // nothing has been written to it; the pragma below writes nothing.
    DbResult result = Execute("SELECT count(*) FROM sqlite_master");
    if (result.ok())
        result = Execute("PRAGMA synchronous=FULL");
    // The result already holds its own copy of the message, so closing does not lose it.
    if (!result.ok())
        Close();
    return result;
}

void Database::Close()
{
    if (m_db) {
        // Statements still open keep the connection until they are
        // finalised; close_v2 releases it then.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

DbResult Database::Failure(int code) const
{
    return SqliteResult(code, m_db);
}

DbResult Database::Prepare(std::string_view sql, Statement& statement)
{
    // Finalising first means a failed Prepare leaves the statement unprepared, not holding the old
    // SQL.
    statement.Finalize();
    if (!m_db)
        return { DbCode::Misuse, "the database is not open" };
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return Failure(code);
    }
    // Blank text or a lone comment compiles without error but gives no statement.
    if (!prepared)
        return { DbCode::Misuse, "the SQL text holds no statement" };
    statement = Statement(prepared);
    return {};
}

DbResult Database::Execute(std::string_view sql)
{
    if (!m_db)
        return { DbCode::Misuse, "the database is not open" };
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int code = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message);
    DbResult result = Failure(code);
    if (message) {
        result.description = message;
        sqlite3_free(message);
    }
    return result;
}

DbResult Database::HasTable(std::string_view name, bool& exists)
{
    exists = false;
    Statement statement;
    DbResult result = Prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", statement);
    if (!result.ok())
        return result;
    int code = sqlite3_bind_text(statement.m_statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        return Failure(code);
    // Row means found and Done means not found; both are returned as plain Ok, so callers read
    // exists.
    result = statement.Step();
    exists = result.row();
    return result.ok() ? DbResult {} : result;
}

bool Database::InTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

int64_t Database::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int64_t Database::Changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

} // namespace plat
