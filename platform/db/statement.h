// A prepared statement: parameters bound by index (from 1), stepped row by
// row, columns read by index (from 0). Text is bound and read as UTF-16;
// the engine does not keep text with NUL units inside whole, so values that
// may hold them travel as blobs.
#pragma once

#include "platform/db/db_result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace plat {

enum class DbColumnType { Integer, Float, Text, Blob, Null };

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsPrepared() const { return m_statement != nullptr; }
    void Finalize();

    DbResult BindInt(int index, int32_t value);
    DbResult BindInt64(int index, int64_t value);
    DbResult BindText(int index, std::u16string_view value);
    DbResult BindBlob(int index, std::span<const uint8_t> value);
    DbResult BindNull(int index);

    // Row when a row is ready to read, Done at the end, else the failure.
    DbResult Step();

    // Back to before the first step, with the bindings kept.
    DbResult Reset();

    // Columns of the current row. The span of a blob stays valid until the
    // next step, reset or column read of the same column.
    int ColumnCount() const;
    DbColumnType ColumnType(int column) const;
    int32_t ColumnInt(int column) const;
    int64_t ColumnInt64(int column) const;
    std::u16string ColumnText(int column) const;
    std::span<const uint8_t> ColumnBlob(int column) const;

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    DbResult Bound(int code) const;

    sqlite3_stmt* m_statement = nullptr;
};

} // namespace plat
