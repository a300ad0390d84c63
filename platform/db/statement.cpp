/*
 * Owns one compiled SQLite statement and wraps binding, stepping and column reading around it. The
 * usual path is bind, Step until it stops giving Row, then Reset to run again. Calls on an
 * unprepared statement answer Misuse, and column reads without a current row give Null, zero or
 * empty values.
 */
#include "platform/db/statement.h"

#include "platform/db/sqlite_result.h"

#include <sqlite3.h>

#include <utility>

namespace plat {

namespace {

const DbResult kNotPrepared { DbCode::Misuse, "the statement is not prepared" };

} // namespace

Statement::~Statement()
{
    Finalize();
}

// The source is left unprepared, so exactly one of the two objects finalises the statement.
Statement::Statement(Statement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-move would finalise the statement it is meant to keep.
    if (this != &other) {
        Finalize();
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

void Statement::Finalize()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

// The connection is taken from the statement itself, so messages are still found after the
// Database has been closed. Callers check m_statement first.
DbResult Statement::Bound(int code) const
{
    return SqliteResult(code, sqlite3_db_handle(m_statement));
}

DbResult Statement::BindInt(int index, int32_t value)
{
    if (!m_statement)
        return kNotPrepared;
    return Bound(sqlite3_bind_int(m_statement, index, value));
}

DbResult Statement::BindInt64(int index, int64_t value)
{
    if (!m_statement)
        return kNotPrepared;
    return Bound(sqlite3_bind_int64(m_statement, index, value));
}

DbResult Statement::BindText(int index, std::u16string_view value)
{
    if (!m_statement)
        return kNotPrepared;
    // The engine takes the size in bytes as an int: 1073741823 units are 2147483646 bytes, which
    // still fits.
    if (value.size() > static_cast<size_t>(INT32_MAX / 2))
        return { DbCode::Range, "the text is too long" };
    // A zero-length text must not travel as a null pointer, which would
    // bind NULL instead of the empty text.
    const char16_t* data = value.empty() ? u"" : value.data();
    // SQLITE_TRANSIENT makes the engine copy the text, so the caller's buffer may go once this
    // returns.
    return Bound(sqlite3_bind_text16(m_statement, index, data, static_cast<int>(value.size() * 2), SQLITE_TRANSIENT));
}

DbResult Statement::BindBlob(int index, std::span<const uint8_t> value)
{
    if (!m_statement)
        return kNotPrepared;
    if (value.size() > static_cast<size_t>(INT32_MAX))
        return { DbCode::Range, "the value is too long" };
    // Its address stands in for empty data, because a null pointer would bind NULL and not an
    // empty blob.
    static const uint8_t kEmpty = 0;
    const uint8_t* data = value.empty() ? &kEmpty : value.data();
    return Bound(sqlite3_bind_blob(m_statement, index, data, static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

DbResult Statement::BindNull(int index)
{
    if (!m_statement)
        return kNotPrepared;
    return Bound(sqlite3_bind_null(m_statement, index));
}

DbResult Statement::Step()
{
    if (!m_statement)
        return kNotPrepared;
    return Bound(sqlite3_step(m_statement));
}

DbResult Statement::Reset()
{
    if (!m_statement)
        return kNotPrepared;
    // The engine repeats the error of a failed last step here, so a failure from Reset can be that
    // earlier one.
    return Bound(sqlite3_reset(m_statement));
}

int Statement::ColumnCount() const
{
    // Counts columns only while a row is ready; before the first step and after Done it is 0,
    // which makes the readers below return their defaults.
    return m_statement ? sqlite3_data_count(m_statement) : 0;
}

DbColumnType Statement::ColumnType(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return DbColumnType::Null;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return DbColumnType::Integer;
    case SQLITE_FLOAT: return DbColumnType::Float;
    case SQLITE_TEXT: return DbColumnType::Text;
    case SQLITE_BLOB: return DbColumnType::Blob;
    default: return DbColumnType::Null;
    }
}

int32_t Statement::ColumnInt(int column) const
{
    return column >= 0 && column < ColumnCount() ? sqlite3_column_int(m_statement, column) : 0;
}

int64_t Statement::ColumnInt64(int column) const
{
    return column >= 0 && column < ColumnCount() ? sqlite3_column_int64(m_statement, column) : 0;
}

std::u16string Statement::ColumnText(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    const void* text = sqlite3_column_text16(m_statement, column);
    // The size is asked for after the text, since reading as UTF-16 may convert the value and
    // change its length.
    int bytes = sqlite3_column_bytes16(m_statement, column);
    if (!text || bytes <= 0)
        return {};
    return std::u16string(static_cast<const char16_t*>(text), static_cast<size_t>(bytes) / 2);
}

std::span<const uint8_t> Statement::ColumnBlob(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    const void* blob = sqlite3_column_blob(m_statement, column);
    int bytes = sqlite3_column_bytes(m_statement, column);
    if (!blob || bytes <= 0)
        return {};
    // This is a view of the engine's memory and not a copy.
    return { static_cast<const uint8_t*>(blob), static_cast<size_t>(bytes) };
}

} // namespace plat
