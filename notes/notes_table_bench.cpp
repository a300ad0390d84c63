// Adding and reading back 10,000 notes through the notes table, against the
// same statements written straight on the SQLite library (prepared once,
// as hand-written code would) in the same binary, on files of the same
// schema with the same synchronisation. Adding is bound by the disk's
// flushes, one commit per note; reading shows what the table itself costs,
// mostly preparing its statement anew on every call.
#include "notes/datum_table.h"

#include "notes/note_dates.h"
#include "notes/note_kinds.h"
#include "notes/notes_database.h"
#include "platform/db/database.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>

namespace {

// The root takes id 1, so the notes of a fresh table have the ids 2 to 10001, the range the
// read-back loops use.
constexpr int kNotes = 10000;

// Builds the same note for the same i, so both sides of a comparison store equal data. Page, point
// and title vary with i; the title steps through nine neighbouring code points and keeps its
// length, and the content is constant.
DatumRecord SampleNote(int i)
{
    DatumRecord record;
    record.Type = static_cast<int32_t>(NoteKind::Bookmark);
    record.ParentID = kRootCategoryId;
    record.PageID = 100000 + i % 500;
    record.Position = PagePointPosition(static_cast<uint16_t>(i % 400), static_cast<uint16_t>(i % 600));
    record.title = u"論語注疏 第" + std::u16string(1, static_cast<char16_t>(u'一' + i % 9)) + u"卷";
    record.content = u"學而時習之，不亦說乎？有朋自遠方來，不亦樂乎？人不知而不慍，不亦君子乎？\U00020B9F";
    return record;
}

// A notes database with one user's table, made through the notes table.
struct NotesFile {
    NotesFile()
        : db(OpenNotesDatabase(dir.Path()))
        , table(*db)
    {
        table.Open(u"reader");
    }

    std::string Path() const { return (dir.Path() / "Database" / "Qvro.mdb").string(); }

    // The order of these members matters: db needs the path of dir, and table needs *db.
    // Destruction runs backwards, so the database is released before the folder goes.
    TempDir dir;
    std::unique_ptr<plat::Database> db;
    CDatumTable table;
};

// The same file opened straight on the library, set up as the database
// layer sets up its connections.
struct RawConnection {
    explicit RawConnection(const std::string& path)
    {
        // Without SQLITE_OPEN_CREATE the file must already exist, so a NotesFile has to be made
        // first.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, plat::kBusyTimeoutMs);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~RawConnection()
    {
        // sqlite3_close refuses to close a connection that still has statements, so they go first.
        // Finalizing a null pointer does nothing, which covers a connection without prepared
        // statements.
        for (sqlite3_stmt* statement : { any, insert, select })
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // The caller keeps the result in one of the three statement members, where the destructor
    // finalizes it.
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        return statement;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* any = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
};

// Keeps an absent text apart from an empty one: nullopt is stored as NULL.
void BindStoredText(sqlite3_stmt* statement, int index, const std::optional<std::u16string>& text)
{
    if (!text) {
        sqlite3_bind_null(statement, index);
        return;
    }
    std::vector<uint8_t> bytes = TextToStoredBytes(*text);
    // SQLITE_TRANSIENT makes the library copy the bytes, which are gone when this function
    // returns.
    sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Adds one note in a transaction of its own, so each call pays for a commit. The insert runs only
// if the table already has a row, which the root provides.
bool RawAdd(RawConnection& raw, const DatumRecord& record)
{
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // A statement must be reset before it is stepped or bound anew; the bindings of the last call
    // are then overwritten one by one.
    sqlite3_reset(raw.any);
    bool hasRows = sqlite3_step(raw.any) == SQLITE_ROW;
    std::string time = ModifyTimeText(LocalNoteDateTime());
    sqlite3_reset(raw.insert);
    // The extra byte stores the closing NUL, so "2003-7-5-9-3-12" takes 16 bytes; RawGet cuts the
    // text there.
    sqlite3_bind_blob(raw.insert, 1, time.c_str(), static_cast<int>(time.size() + 1), SQLITE_TRANSIENT);
    sqlite3_bind_int(raw.insert, 2, record.ParentID);
    sqlite3_bind_int(raw.insert, 3, record.Type);
    sqlite3_bind_int(raw.insert, 4, record.PageID);
    sqlite3_bind_int(raw.insert, 5, record.Position);
    BindStoredText(raw.insert, 6, record.title);
    BindStoredText(raw.insert, 7, record.content);
    bool added = hasRows && sqlite3_step(raw.insert) == SQLITE_DONE;
    // COMMIT stands on the left of && so that it runs even when nothing was added. A transaction
    // left open would make the next BEGIN IMMEDIATE fail.
    return sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && added;
}

std::optional<std::u16string> RawText(sqlite3_stmt* statement, int column)
{
    // The type is asked first because sqlite3_column_blob gives a null pointer for an empty blob
    // as well as for NULL.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const uint8_t* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
    return TextFromStoredBytes({ bytes, static_cast<size_t>(sqlite3_column_bytes(statement, column)) });
}

// Reads one note by its id, or gives null when no row is found. ParentID is not selected and keeps
// the default of the record.
std::unique_ptr<DatumRecord> RawGet(RawConnection& raw, int32_t id)
{
    sqlite3_reset(raw.select);
    sqlite3_bind_int(raw.select, 1, id);
    if (sqlite3_step(raw.select) != SQLITE_ROW)
        return nullptr;
    auto record = std::make_unique<DatumRecord>();
    const char* time = static_cast<const char*>(sqlite3_column_blob(raw.select, 0));
    record->time.assign(time, time + sqlite3_column_bytes(raw.select, 0));
    record->time.resize(record->time.find('\0'));
    record->Type = sqlite3_column_int(raw.select, 1);
    record->PageID = sqlite3_column_int(raw.select, 2);
    record->Position = sqlite3_column_int(raw.select, 3);
    record->title = RawText(raw.select, 4);
    record->content = RawText(raw.select, 5);
    return record;
}

// The insert's column order must match the bind numbers 1 to 7 in RawAdd, and the select's order
// the column numbers 0 to 5 in RawGet. DatumID is left out of the insert, so the database assigns
// it.
void PrepareRaw(RawConnection& raw, const std::string& table)
{
    raw.any = raw.Prepare("SELECT 1 FROM " + table + " LIMIT 1");
    raw.insert = raw.Prepare("INSERT INTO " + table
                             + "(ModifyTime,ParentID,Type,PageID,Position,Title,Content) VALUES(?1,?2,?3,?4,?5,?6,?7)");
    raw.select = raw.Prepare("SELECT ModifyTime,Type,PageID,Position,Title,Content FROM " + table + " WHERE DatumID=?1");
}

// Each iteration starts from a fresh file, so the table does not grow from one to the next. Making
// and removing the file happens while the timer is paused.
void BM_NotesTableAdd(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<NotesFile>();
        state.ResumeTiming();
        for (int i = 0; i < kNotes; ++i) {
            int32_t id = 0;
            if (!file->table.AddNote(SampleNote(i), id))
                state.SkipWithError("AddNote failed");
        }
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_RawSqliteAdd(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<NotesFile>();
        std::string table = file->table.TableName();
        // The connection made by NotesFile is closed first, so the raw one works on the file
        // alone.
        file->db->Close();
        auto raw = std::make_unique<RawConnection>(file->Path());
        PrepareRaw(*raw, table);
        state.ResumeTiming();
        for (int i = 0; i < kNotes; ++i) {
            if (!RawAdd(*raw, SampleNote(i)))
                state.SkipWithError("raw insert failed");
        }
        state.PauseTiming();
        // The raw connection must be closed before the folder with its file is removed.
        raw.reset();
        file.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

// A file holding kNotes notes after its root, added straight on the library.
std::unique_ptr<NotesFile> FilledFile()
{
    auto file = std::make_unique<NotesFile>();
    std::string table = file->table.TableName();
    file->db->Close();
    {
        // The scope closes the raw connection before the file is opened again through the database
        // layer.
        RawConnection raw(file->Path());
        PrepareRaw(raw, table);
        for (int i = 0; i < kNotes; ++i)
            RawAdd(raw, SampleNote(i));
    }
    file->db->Open(file->Path(), plat::DbOpenMode::OpenExisting);
    // The same user name as in the NotesFile constructor leads back to the table just filled.
    file->table.Open(u"reader");
    return file;
}

// Filling the file happens before the timed loop, so only GetNote is measured.
void BM_NotesTableReadBack(benchmark::State& state)
{
    std::unique_ptr<NotesFile> file = FilledFile();
    for (auto _ : state) {
        for (int32_t id = 2; id < 2 + kNotes; ++id) {
            bool exists = false;
            std::unique_ptr<DatumRecord> record = file->table.GetNote(id, exists);
            if (!record)
                state.SkipWithError("GetNote failed");
            // Keeps the compiler from dropping a read whose result is otherwise unused.
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_RawSqliteReadBack(benchmark::State& state)
{
    std::unique_ptr<NotesFile> file = FilledFile();
    std::string table = file->table.TableName();
    file->db->Close();
    // Declared after file, so it is destroyed first and closes before the folder is removed.
    RawConnection raw(file->Path());
    PrepareRaw(raw, table);
    for (auto _ : state) {
        for (int32_t id = 2; id < 2 + kNotes; ++id) {
            std::unique_ptr<DatumRecord> record = RawGet(raw, id);
            if (!record)
                state.SkipWithError("raw select failed");
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}

// The add runs are held to two iterations, as each one makes 10,000 commits. The read runs leave
// the number of iterations to the library.
BENCHMARK(BM_NotesTableAdd)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSqliteAdd)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NotesTableReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteReadBack)->Unit(benchmark::kMillisecond);

} // namespace
