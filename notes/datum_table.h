// The notes table of one user in the notes database: categories that nest
// through ParentID, and the bookmark notes, punctuation marks and character
// corrections filed under them (note_kinds.h, datum_records.h).
//
// Results: operations that give 1/0 return 1 for done and 0 for failure;
// those that give 0/1/3 return kDatumDone, kDatumError or kDatumMissing (the
// row does not exist). Failures are never thrown.
//
// The table's name comes from the user name (notes_table_name.h). Every
// value reaches the database as a bound parameter. Each operation that reads
// or writes several rows runs in one transaction, so that it is done whole
// or not at all.
#pragma once

#include "notes/datum_records.h"
#include "platform/db/db_result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Database;
class Statement;
}

inline constexpr int kDatumDone = 0;
inline constexpr int kDatumError = 1;
inline constexpr int kDatumMissing = 3;

class CDatumTable {
public:
    // Works on the database the application keeps open; no table is open
    // until Open.
    explicit CDatumTable(plat::Database& database);
    virtual ~CDatumTable() = default;

    // Opens the user's table, creating it with its root category when it is
    // new, and reads the root's DatumID (the smallest one). 1/0.
    int Open(std::u16string_view userName);

    // Creates the user's table and its root category in one transaction,
    // unless the table exists. The root is a category under parent 0 titled
    // "個人資料" when the active code page is 936 or 950, else "Datum"; a new
    // table gives it DatumID 1. 1/0.
    int EnsureTable(std::u16string_view userName);

    // Adding rows. newId receives the new row's DatumID. A table that has
    // lost every row (and its root with them) takes only a category under
    // parent 0. Titles longer than kMaxChildTitleBytes once stored are
    // refused, since the children list cannot carry them. 1/0; InsertCategory
    // also shows a database error in the platform's message box.
    int InsertCategory(std::u16string_view title, int32_t parentId, int32_t& newId);
    int AddCategory(std::u16string_view title, int32_t parentId, int32_t& newId);
    int AddPageItem(int32_t pageNo, int32_t position, int32_t parentId, int32_t type, int32_t& newId);
    // Title and content none are stored as null.
    int AddNote(const DatumRecord& record, int32_t& newId);

    // The bookmark notes of a page (bookmarksOnly), or every row of it that is
    // not a category, in DatumID order. Null on a database error or a damaged
    // row.
    std::unique_ptr<DatumItemList> GetPageItems(int32_t pageNo, bool bookmarksOnly);

    // The categories and bookmark notes directly under a category, in DatumID
    // order. exists becomes false (and the result null) when the category is
    // missing; null with exists true means a database error or a damaged row.
    std::unique_ptr<DatumChildList> GetChildren(int32_t parentId, bool& exists);

    // One row whole, ParentID left 0. exists becomes false (and the result
    // null) when the row is missing; null with exists true means a database
    // error or a damaged row.
    std::unique_ptr<DatumRecord> GetNote(int32_t datumId, bool& exists);

    // Title and, when given, content; ModifyTime stays. 0/1/3.
    int UpdateNote(int32_t datumId, const DatumText& text);
    // Title only. 0/1/3.
    int UpdateTitle(int32_t datumId, const DatumText& text);
    int SetPosition(int32_t datumId, int32_t position);

    // Moves a row under another. Refused with kDatumError when the new parent
    // is the row itself or lies below it (a move that would make a cycle);
    // kDatumMissing when the row or the new parent is missing. The checks and
    // the move are one transaction.
    int SetParent(int32_t datumId, int32_t parentId);

    // Deletes one row; a missing row is no error. 0 done, 1 error.
    int DeleteItem(int32_t datumId);

    // Deletes a category with every category below it and every row filed
    // under any of them, in one transaction: all of it or, on a failure,
    // none. The root category is refused. 0 done, 1 error; a database error
    // is also shown in the platform's message box.
    int DeleteCategory(int32_t datumId);

    // 1 when ancestor lies on the chain of parents above datumId (ancestor 0
    // ends every whole chain), else 0, and 0 on a database error. The walk
    // ends on a chain that leads back into itself.
    int IsInside(int32_t ancestor, int32_t datumId);

    // 1 when the row is there, 0 when it is missing or cannot be read.
    int RowExists(int32_t datumId);

    // Drops the user's table. 1/0.
    int DropTable(std::u16string_view userName);

    // The ModifyTime text of now.
    static std::string FormatModifyTime();

    int32_t RootId() const { return m_rootId; }
    const std::string& TableName() const { return m_tableName; }

private:
    struct NewRow;
    enum class Presence { Found, Missing };

    plat::DbResult Prepare(std::string_view head, std::string_view tail, plat::Statement& statement) const;
    // Prepares, binds datumId to ?1 and takes the first step.
    plat::DbResult StepOnRow(std::string_view head, std::string_view tail, int32_t datumId, plat::Statement& statement) const;
    // Runs "UPDATE T" + assignment with value as ?1 and datumId as ?2.
    plat::DbResult SetField(std::string_view assignment, int32_t value, int32_t datumId);
    plat::DbResult Insert(const std::string& table, const NewRow& row, int32_t& newId);
    int Add(const NewRow& row, int32_t& newId, bool showError);
    plat::DbResult Find(int32_t datumId, Presence& presence);
    plat::DbResult ReadParent(int32_t datumId, Presence& presence, int32_t& parentId);
    plat::DbResult Walk(int32_t ancestor, int32_t datumId, bool& inside);
    plat::DbResult DeleteTree(int32_t datumId);
    plat::DbResult DeleteRows(int32_t datumId, bool children);
    int UpdateText(int32_t datumId, const DatumText& text, bool withContent);

    plat::Database& m_database;
    int32_t m_rootId = -1;
    std::string m_tableName;
};
