/*
 * Keeps one user's notes in a database table whose rows form a tree through ParentID, with a root
 * category at the top. Open stores the table name and the root's id and has to come before the
 * calls that work on the open table, because Prepare puts that name into their SQL. Inserts, moves
 * and category deletions run in a transaction and are committed only after their last step
 * succeeds. Inside, results travel as DbResult; the outer methods turn them into 1 or 0, a kDatum
 * code, or a null pointer.
 */
#include "notes/datum_table.h"

#include "notes/note_dates.h"
#include "notes/note_kinds.h"
#include "notes/notes_database.h"
#include "notes/notes_table_name.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/text/code_page.h"

#include <limits>
#include <optional>
#include <unordered_set>

namespace {

const plat::DbResult kDamagedRow { plat::DbCode::Corrupt, "a row of the notes table is damaged" };

// SQL text is the program's own with the table name, which holds only
// letters and digits (notes_table_name.h), between head and tail; values
// are bound.
plat::DbResult PrepareOn(plat::Database& database, const std::string& table, std::string_view head, std::string_view tail,
                         plat::Statement& statement)
{
    // Without a name the pieces would join into SQL that names no table, so the call is refused
    // before the database sees it.
    if (table.empty())
        return { plat::DbCode::Misuse, "no notes table is open" };
    std::string sql;
    sql.reserve(head.size() + table.size() + tail.size());
    sql.append(head).append(table).append(tail);
    return database.Prepare(sql, statement);
}

// An integer column that fits the 32-bit field it is read into; anything
// else marks the row as damaged.
bool ReadInt32(const plat::Statement& row, int column, int32_t& value)
{
    // A null column fails here too. The output is written only on success, so a caller's starting
    // value survives a failure.
    if (row.ColumnType(column) != plat::DbColumnType::Integer)
        return false;
    int64_t wide = row.ColumnInt64(column);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

// A text column: null, or UTF-16 bytes (whole units) with their terminator.
bool ReadText(const plat::Statement& row, int column, std::optional<std::u16string>& text)
{
    switch (row.ColumnType(column)) {
    case plat::DbColumnType::Null:
        text.reset();
        return true;
    case plat::DbColumnType::Blob: {
        std::span<const uint8_t> bytes = row.ColumnBlob(column);
        // TextFromStoredBytes would drop a lone last byte without a word, so an odd length has to
        // be caught here.
        if (bytes.size() % 2 != 0)
            return false;
        text = TextFromStoredBytes(bytes);
        return true;
    }
    default:
        return false;
    }
}

// The stored time text as bytes with its terminating NUL.
std::vector<uint8_t> StoredTime(const std::string& time)
{
    std::vector<uint8_t> bytes(time.begin(), time.end());
    bytes.push_back(0);
    return bytes;
}

bool TitleFits(std::optional<std::u16string_view> title)
{
    // The terminator counts: 32766 units take 65534 bytes and fit, 32767 take 65536 and do not. A
    // longer title in the table would make GetChildren fail for the whole category, so it is kept
    // out on writing.
    return !title || 2 * (title->size() + 1) <= kMaxChildTitleBytes;
}

const plat::DbResult kTitleTooLong { plat::DbCode::Range, "the title is longer than a children list can carry" };

plat::DbResult BindText(plat::Statement& statement, int index, std::optional<std::u16string_view> text)
{
    // Empty text is stored as its two terminator bytes; only a missing text becomes null.
    return text ? statement.BindBlob(index, TextToStoredBytes(*text)) : statement.BindNull(index);
}

// Steps a statement that returns no rows.
plat::DbResult Run(plat::Statement& statement)
{
    plat::DbResult result = statement.Step();
    // A step's success is folded into the default result, so callers see only success or failure.
    return result.ok() ? plat::DbResult {} : result;
}

} // namespace

// The values of one INSERT. Title and content are views that own nothing, so the caller's strings
// must live until Insert returns; left unset, they are stored as null.
struct CDatumTable::NewRow {
    int32_t parentId = 0;
    int32_t type = 0;
    int32_t pageId = 0;
    int32_t position = 0;
    std::optional<std::u16string_view> title;
    std::optional<std::u16string_view> content;

    static NewRow Category(std::u16string_view title, int32_t parentId)
    {
        NewRow row;
        row.parentId = parentId;
        row.type = static_cast<int32_t>(NoteKind::Category);
        row.title = title;
        return row;
    }
};

CDatumTable::CDatumTable(plat::Database& database)
    : m_database(database)
{
}

plat::DbResult CDatumTable::Prepare(std::string_view head, std::string_view tail, plat::Statement& statement) const
{
    return PrepareOn(m_database, m_tableName, head, tail, statement);
}

// Binds the id as ?1 and steps once. The statement belongs to the caller, who can then read the
// row from it, so the SQL must have ?1 as its only parameter.
plat::DbResult CDatumTable::StepOnRow(std::string_view head, std::string_view tail, int32_t datumId, plat::Statement& statement) const
{
    plat::DbResult result = Prepare(head, tail, statement);
    if (result.ok())
        result = statement.BindInt(1, datumId);
    if (result.ok())
        result = statement.Step();
    return result;
}

// The assignment text carries its own WHERE clause, with the value as ?1 and the row as ?2. An id
// that matches no row is still a success here; SetPosition asks Changes() to tell the difference.
plat::DbResult CDatumTable::SetField(std::string_view assignment, int32_t value, int32_t datumId)
{
    plat::Statement update;
    plat::DbResult result = Prepare("UPDATE ", assignment, update);
    if (result.ok())
        result = update.BindInt(1, value);
    if (result.ok())
        result = update.BindInt(2, datumId);
    if (result.ok())
        result = Run(update);
    return result;
}

int CDatumTable::Open(std::u16string_view userName)
{
    m_tableName = NotesTableName(userName);
    // Cleared first, so that a failed Open does not leave the root id of the table opened before.
    m_rootId = -1;
    if (!EnsureTable(userName))
        return 0;
    plat::Statement first;
    // EnsureTable inserts the root before other rows can exist and ids only grow, so the lowest id
    // is the root. An existing table without rows still opens, with the root id left at -1.
    if (!Prepare("SELECT DatumID FROM ", " ORDER BY DatumID LIMIT 1", first).ok())
        return 0;
    plat::DbResult result = first.Step();
    if (!result.ok())
        return 0;
    if (result.row() && !ReadInt32(first, 0, m_rootId)) {
        m_rootId = -1;
        return 0;
    }
    return 1;
}

int CDatumTable::EnsureTable(std::u16string_view userName)
{
    std::string table = NotesTableName(userName);
    bool exists = false;
    if (!m_database.HasTable(table, exists).ok())
        return 0;
    if (exists)
        return 1;

    // Table and root row are made in one transaction, because a table left without its root would
    // answer the HasTable question with yes next time and never get one.
    plat::Transaction transaction(m_database);
    if (!transaction.Begin().ok())
        return 0;
    // Another process may have made the table since the question above.
    if (!m_database.HasTable(table, exists).ok())
        return 0;
    if (exists)
        return 1;
    // AUTOINCREMENT gives each new row an id above those the table has already given out, so the
    // id of a deleted note does not come to mean another one.
    if (!m_database
             .Execute("CREATE TABLE " + table
                      + "(DatumID INTEGER CONSTRAINT createkey PRIMARY KEY AUTOINCREMENT, ModifyTime BLOB, ParentID INTEGER,"
                        " Type INTEGER, PageID INTEGER, Position INTEGER, Title BLOB, Content BLOB)")
             .ok())
        return 0;

    // 936 and 950 are the Chinese Windows code pages. The title is stored as ordinary text when
    // the table is made, so a later change of code page does not rename the root.
    int codePage = plat::ActiveCodePage();
    std::u16string_view title = codePage == 936 || codePage == 950 ? std::u16string_view(u"個人資料") : std::u16string_view(u"Datum");
    int32_t rootId = 0;
    // Insert is called directly because Add would begin a second transaction and write to
    // m_tableName, while this table comes from the argument. Parent 0 marks the row as the root
    // category.
    plat::DbResult result = Insert(table, NewRow::Category(title, 0), rootId);
    if (result.ok())
        result = transaction.Commit();
    if (!result.ok()) {
        ShowNotesDatabaseError(result.description);
        return 0;
    }
    return 1;
}

// Does not begin a transaction itself: the caller must hold one, so that the check for existing
// rows and the INSERT act on the same state. newId is written only on success.
plat::DbResult CDatumTable::Insert(const std::string& table, const NewRow& row, int32_t& newId)
{
    if (!TitleFits(row.title))
        return kTitleTooLong;
    bool rootCategory = row.type == static_cast<int32_t>(NoteKind::Category) && row.parentId == 0;
    if (!rootCategory) {
        // Rows hang below the root category; a table without any row has
        // lost it, and the row would be filed nowhere.
        plat::Statement any;
        plat::DbResult result = PrepareOn(m_database, table, "SELECT 1 FROM ", " LIMIT 1", any);
        if (result.ok())
            result = any.Step();
        if (!result.ok())
            return result;
        if (!result.row())
            return { plat::DbCode::Error, "the notes table has no root category" };
    }

    plat::Statement insert;
    plat::DbResult result = PrepareOn(m_database, table, "INSERT INTO ",
                                      "(ModifyTime,ParentID,Type,PageID,Position,Title,Content) VALUES(?1,?2,?3,?4,?5,?6,?7)",
                                      insert);
    // The binds all run, left to right, while the list is built; the loop then keeps the first
    // failure. A failed PrepareOn comes before them and is the one reported.
    for (plat::DbResult bound : { insert.BindBlob(1, StoredTime(FormatModifyTime())), insert.BindInt(2, row.parentId),
                                  insert.BindInt(3, row.type), insert.BindInt(4, row.pageId), insert.BindInt(5, row.position),
                                  BindText(insert, 6, row.title), BindText(insert, 7, row.content) }) {
        if (result.ok())
            result = bound;
    }
    if (result.ok())
        result = Run(insert);
    if (!result.ok())
        return result;
    // Has to be read before another insert on this connection replaces it. An id past 2147483647
    // does not fit the int32 fields, and the error makes the caller skip its Commit.
    int64_t id = m_database.LastInsertRowId();
    if (id <= 0 || id > std::numeric_limits<int32_t>::max())
        return { plat::DbCode::Full, "the notes table has run out of row numbers" };
    newId = static_cast<int32_t>(id);
    return {};
}

int CDatumTable::Add(const NewRow& row, int32_t& newId, bool showError)
{
    plat::Transaction transaction(m_database);
    plat::DbResult result = transaction.Begin();
    // The id waits in a local until the commit has succeeded, so newId never names a row that was
    // not kept.
    int32_t id = 0;
    if (result.ok())
        result = Insert(m_tableName, row, id);
    if (result.ok())
        result = transaction.Commit();
    if (!result.ok()) {
        if (showError)
            ShowNotesDatabaseError(result.description);
        return 0;
    }
    newId = id;
    return 1;
}

// Differs from AddCategory only in showing a failure to the user.
int CDatumTable::InsertCategory(std::u16string_view title, int32_t parentId, int32_t& newId)
{
    return Add(NewRow::Category(title, parentId), newId, true);
}

int CDatumTable::AddCategory(std::u16string_view title, int32_t parentId, int32_t& newId)
{
    return Add(NewRow::Category(title, parentId), newId, false);
}

// Title and content stay unset, so both columns of a page mark are null.
int CDatumTable::AddPageItem(int32_t pageNo, int32_t position, int32_t parentId, int32_t type, int32_t& newId)
{
    NewRow row;
    row.parentId = parentId;
    row.type = type;
    row.pageId = pageNo;
    row.position = position;
    return Add(row, newId, false);
}

int CDatumTable::AddNote(const DatumRecord& record, int32_t& newId)
{
    // The views point into the record, which outlives the call. Its time is not used, because
    // Insert stamps the row with the current time.
    NewRow row;
    row.parentId = record.ParentID;
    row.type = record.Type;
    row.pageId = record.PageID;
    row.position = record.Position;
    if (record.title)
        row.title = *record.title;
    if (record.content)
        row.content = *record.content;
    return Add(row, newId, false);
}

std::unique_ptr<DatumItemList> CDatumTable::GetPageItems(int32_t pageNo, bool bookmarksOnly)
{
    plat::Statement select;
    // The comparison is with the whole Type value: 1 is a category and 2 a bookmark, while a
    // punctuation mark such as 327683 passes only the second filter. A row whose Type is null
    // passes neither, since a comparison with null is not true in SQL.
    plat::DbResult result = Prepare("SELECT DatumID,Type,Position FROM ",
                                    bookmarksOnly ? " WHERE Type=2 AND PageID=?1 ORDER BY DatumID"
                                                  : " WHERE Type<>1 AND PageID=?1 ORDER BY DatumID",
                                    select);
    if (result.ok())
        result = select.BindInt(1, pageNo);
    if (!result.ok())
        return nullptr;
    auto list = std::make_unique<DatumItemList>();
    while ((result = select.Step()).row()) {
        DatumItem item;
        if (!ReadInt32(select, 0, item.DatumID) || !ReadInt32(select, 1, item.Type) || !ReadInt32(select, 2, item.Position))
            return nullptr;
        list->items.push_back(item);
    }
    // The loop ends both at the last row and on an error, so the final result decides. A page
    // without notes gives an empty list, a failure gives null.
    return result.ok() ? std::move(list) : nullptr;
}

std::unique_ptr<DatumChildList> CDatumTable::GetChildren(int32_t parentId, bool& exists)
{
    // Set to true up front, so that a null return with exists still true means an error and only a
    // missing parent turns it false.
    exists = true;
    plat::Transaction transaction(m_database);
    Presence presence = Presence::Missing;
    // The deferred transaction lets the question for the parent and the list of its children read
    // one state of the table. It only reads, so there is nothing to commit.
    if (!transaction.Begin(plat::TransactionKind::Deferred).ok() || !Find(parentId, presence).ok())
        return nullptr;
    if (presence == Presence::Missing) {
        exists = false;
        return nullptr;
    }
    plat::Statement select;
    plat::DbResult result = Prepare("SELECT DatumID,Type,Title FROM ", " WHERE (Type=1 OR Type=2) AND ParentID=?1 ORDER BY DatumID", select);
    if (result.ok())
        result = select.BindInt(1, parentId);
    if (!result.ok())
        return nullptr;
    auto list = std::make_unique<DatumChildList>();
    while ((result = select.Step()).row()) {
        int32_t id = 0;
        int32_t type = 0;
        plat::DbColumnType titleType = select.ColumnType(2);
        // The title bytes go into the list as stored, without a turn through text. One row that
        // cannot be read or appended fails the whole list, so a gap is not taken for a complete
        // answer.
        if (!ReadInt32(select, 0, id) || !ReadInt32(select, 1, type)
            || (titleType != plat::DbColumnType::Blob && titleType != plat::DbColumnType::Null)
            || !AppendDatumChild(*list, id, type, select.ColumnBlob(2)))
            return nullptr;
    }
    return result.ok() ? std::move(list) : nullptr;
}

std::unique_ptr<DatumRecord> CDatumTable::GetNote(int32_t datumId, bool& exists)
{
    exists = true;
    plat::Statement select;
    // ParentID is not selected, so the record keeps 0 there.
    plat::DbResult result = StepOnRow("SELECT ModifyTime,Type,PageID,Position,Title,Content FROM ", " WHERE DatumID=?1", datumId, select);
    if (!result.ok())
        return nullptr;
    if (!result.row()) {
        exists = false;
        return nullptr;
    }
    auto record = std::make_unique<DatumRecord>();
    if (select.ColumnType(0) != plat::DbColumnType::Blob)
        return nullptr;
    std::span<const uint8_t> time = select.ColumnBlob(0);
    record->time.assign(time.begin(), time.end());
    // StoredTime wrote a terminating NUL, which is cut off here; a value without one is kept
    // whole.
    record->time.resize(record->time.find('\0') == std::string::npos ? record->time.size() : record->time.find('\0'));
    if (!ReadInt32(select, 1, record->Type) || !ReadInt32(select, 2, record->PageID) || !ReadInt32(select, 3, record->Position)
        || !ReadText(select, 4, record->title) || !ReadText(select, 5, record->content))
        return nullptr;
    return record;
}

int CDatumTable::UpdateText(int32_t datumId, const DatumText& text, bool withContent)
{
    if (!TitleFits(text.title))
        return kDatumError;
    // Content is written only when asked for and given. Otherwise the column keeps its old text,
    // so a missing content does not clear it.
    bool content = withContent && text.content;
    plat::Statement update;
    plat::DbResult result = Prepare("UPDATE ", content ? " SET Title=?1, Content=?2 WHERE DatumID=?3" : " SET Title=?1 WHERE DatumID=?2", update);
    if (result.ok())
        result = update.BindBlob(1, TextToStoredBytes(text.title));
    if (result.ok() && content)
        result = update.BindBlob(2, TextToStoredBytes(*text.content));
    // The id is the last parameter, and its number moves from 2 to 3 when content takes ?2.
    if (result.ok())
        result = update.BindInt(content ? 3 : 2, datumId);
    if (result.ok())
        result = Run(update);
    if (!result.ok())
        return kDatumError;
    // An update counts the rows it matched even if the new text equals the old, so 0 means that no
    // row has this id.
    return m_database.Changes() == 0 ? kDatumMissing : kDatumDone;
}

int CDatumTable::UpdateNote(int32_t datumId, const DatumText& text)
{
    return UpdateText(datumId, text, true);
}

int CDatumTable::UpdateTitle(int32_t datumId, const DatumText& text)
{
    return UpdateText(datumId, text, false);
}

int CDatumTable::SetPosition(int32_t datumId, int32_t position)
{
    if (!SetField(" SET Position=?1 WHERE DatumID=?2", position, datumId).ok())
        return kDatumError;
    return m_database.Changes() == 0 ? kDatumMissing : kDatumDone;
}

int CDatumTable::SetParent(int32_t datumId, int32_t parentId)
{
    // The checks and the update share one transaction, so the tree cannot be changed between the
    // proof that the move makes no circle and the move itself.
    plat::Transaction transaction(m_database);
    Presence row = Presence::Missing;
    Presence parent = Presence::Missing;
    if (!transaction.Begin().ok() || !Find(datumId, row).ok())
        return kDatumError;
    if (row == Presence::Missing)
        return kDatumMissing;
    if (parentId == datumId)
        return kDatumError;
    // A parent of 0 ends here as missing, since row ids count from 1: a row cannot be moved beside
    // the root.
    if (!Find(parentId, parent).ok())
        return kDatumError;
    if (parent == Presence::Missing)
        return kDatumMissing;
    // Asks whether the new parent lies below the row being moved. With 8 under 5 under 1, moving 5
    // below 8 finds 5 as the parent of 8 and is refused, as 5 and 8 would then hang only on each
    // other.
    bool inside = false;
    if (!Walk(datumId, parentId, inside).ok() || inside)
        return kDatumError;

    plat::DbResult result = SetField(" SET ParentID=?1 WHERE DatumID=?2", parentId, datumId);
    if (result.ok())
        result = transaction.Commit();
    return result.ok() ? kDatumDone : kDatumError;
}

// Removes this one row and leaves rows that name it as parent. An id that is not there also gives
// kDatumDone.
int CDatumTable::DeleteItem(int32_t datumId)
{
    return DeleteRows(datumId, false).ok() ? kDatumDone : kDatumError;
}

int CDatumTable::DeleteCategory(int32_t datumId)
{
    // Without the root, Insert could find the table empty and refuse new notes.
    if (datumId == m_rootId)
        return kDatumError;
    plat::Transaction transaction(m_database);
    plat::DbResult result = transaction.Begin();
    if (result.ok())
        result = DeleteTree(datumId);
    if (result.ok())
        result = transaction.Commit();
    if (!result.ok()) {
        ShowNotesDatabaseError(result.description);
        return kDatumError;
    }
    return kDatumDone;
}

plat::DbResult CDatumTable::DeleteTree(int32_t datumId)
{
    // The categories of the subtree, found breadth first without recursion,
    // so that neither a deep tree nor a damaged one whose parents lead in a
    // circle can run away.
    std::vector<int32_t> categories { datumId };
    // Keeps a category from entering the list twice, which is what ends the search when parents
    // form a circle.
    std::unordered_set<int32_t> seen { datumId };
    plat::Statement children;
    plat::DbResult result = Prepare("SELECT DatumID FROM ", " WHERE Type=1 AND ParentID=?1", children);
    // Goes by index because push_back may move the vector's storage while the loop runs. The size
    // is read anew on each turn, so categories found on the way are searched as well.
    for (size_t i = 0; result.ok() && i < categories.size(); ++i) {
        // One statement serves all the categories, so it has to be reset before it takes the next
        // id.
        result = children.Reset();
        if (result.ok())
            result = children.BindInt(1, categories[i]);
        while (result.ok() && (result = children.Step()).row()) {
            int32_t child = 0;
            if (!ReadInt32(children, 0, child))
                return kDamagedRow;
            if (seen.insert(child).second)
                categories.push_back(child);
        }
    }
    // Ends the reading of the table before rows are deleted from it.
    children.Finalize();
    // The whole list had to be gathered first, because deleting the children of 5 also removes the
    // row of its subcategory 8, through which the notes under 8 are found. When the turn of 8
    // comes, its notes go, and deleting its own missing row counts as success.
    for (size_t i = 0; result.ok() && i < categories.size(); ++i) {
        result = DeleteRows(categories[i], true);
        if (result.ok())
            result = DeleteRows(categories[i], false);
    }
    return result.ok() ? plat::DbResult {} : result;
}

// Matches either direct children or the row itself, one level only; DeleteTree supplies the depth.
plat::DbResult CDatumTable::DeleteRows(int32_t datumId, bool children)
{
    plat::Statement remove;
    plat::DbResult result = StepOnRow("DELETE FROM ", children ? " WHERE ParentID=?1" : " WHERE DatumID=?1", datumId, remove);
    return result.ok() ? plat::DbResult {} : result;
}

int CDatumTable::IsInside(int32_t ancestor, int32_t datumId)
{
    plat::Transaction transaction(m_database);
    bool inside = false;
    // A failed read gives 0 as well, so 0 does not prove that the row lies outside.
    if (!transaction.Begin(plat::TransactionKind::Deferred).ok() || !Walk(ancestor, datumId, inside).ok())
        return 0;
    return inside ? 1 : 0;
}

// Climbs from datumId by ParentID until it meets the ancestor, 0, a missing row or a circle. With
// 8 under 5 under 1, Walk(1, 8) reads 5, then 1, and sets inside. The climb starts at the parent,
// so a row in a sound tree is not inside itself.
plat::DbResult CDatumTable::Walk(int32_t ancestor, int32_t datumId, bool& inside)
{
    inside = false;
    Presence presence = Presence::Missing;
    int32_t parent = 0;
    plat::DbResult result = ReadParent(datumId, presence, parent);
    if (!result.ok())
        return result;
    // A chain that comes back to a row already passed leads in a circle and
    // never reaches the ancestor.
    std::unordered_set<int32_t> passed { datumId };
    while (parent != ancestor && parent != 0) {
        if (!passed.insert(parent).second)
            return {};
        // The id goes in by value and the same variable takes the next parent. A missing row
        // breaks the chain: the result is a success with inside still false.
        result = ReadParent(parent, presence, parent);
        if (!result.ok() || presence == Presence::Missing)
            return result;
    }
    inside = parent == ancestor;
    return {};
}

plat::DbResult CDatumTable::ReadParent(int32_t datumId, Presence& presence, int32_t& parentId)
{
    plat::Statement select;
    plat::DbResult result = StepOnRow("SELECT ParentID FROM ", " WHERE DatumID=?1", datumId, select);
    if (!result.ok())
        return result;
    presence = result.row() ? Presence::Found : Presence::Missing;
    // parentId stays untouched when the row is missing, and Walk relies on this: its starting 0
    // then ends the climb at once.
    if (result.row() && !ReadInt32(select, 0, parentId))
        return kDamagedRow;
    return {};
}

plat::DbResult CDatumTable::Find(int32_t datumId, Presence& presence)
{
    plat::Statement select;
    plat::DbResult result = StepOnRow("SELECT 1 FROM ", " WHERE DatumID=?1", datumId, select);
    // A failed step also leaves Missing here, so callers must look at the result before they
    // believe the presence.
    presence = result.row() ? Presence::Found : Presence::Missing;
    return result.ok() ? plat::DbResult {} : result;
}

int CDatumTable::RowExists(int32_t datumId)
{
    Presence presence = Presence::Missing;
    return Find(datumId, presence).ok() && presence == Presence::Found ? 1 : 0;
}

int CDatumTable::DropTable(std::u16string_view userName)
{
    // There is no IF EXISTS, so dropping an absent table gives 0. The stored name and root id are
    // not cleared; if this was the open table, Open has to be called again before further use.
    return m_database.Execute("DROP TABLE " + NotesTableName(userName)).ok() ? 1 : 0;
}

std::string CDatumTable::FormatModifyTime()
{
    return ModifyTimeText(LocalNoteDateTime());
}
