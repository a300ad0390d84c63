/*
 * Exercises Database, Statement and Transaction together against a real file in a temporary
 * directory. Tests that need data start with OpenWithTable, which creates the table t, and then
 * use Insert and CountRows to change and observe it. The rest open the file themselves to check
 * the open modes and the handling of a file that is not a database. Failures are checked as result
 * codes, since the layer reports them that way.
 */
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test its own directory and a connection that starts closed, so tests share no rows
// and can choose how the file is opened.
class DatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_dir.Path() / "test.db"; }

    void OpenWithTable()
    {
        ASSERT_TRUE(m_db.Open(File(), plat::DbOpenMode::OpenOrCreate).ok());
        // Column v has no declared type, so the engine applies no conversion and keeps each value
        // in the type it was bound with. The binding tests depend on this.
        ASSERT_TRUE(m_db.Execute("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v)").ok());
    }

    // Returns the new row's key. The checks are EXPECT and not ASSERT because a fatal assertion
    // can only return from a void function.
    int64_t Insert(int32_t value)
    {
        plat::Statement insert;
        EXPECT_TRUE(m_db.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
        EXPECT_TRUE(insert.BindInt(1, value).ok());
        EXPECT_EQ(insert.Step().code, plat::DbCode::Done);
        return m_db.LastInsertRowId();
    }

    int64_t CountRows()
    {
        plat::Statement count;
        EXPECT_TRUE(m_db.Prepare("SELECT count(*) FROM t", count).ok());
        EXPECT_TRUE(count.Step().row());
        return count.ColumnInt64(0);
    }

    static Bytes ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before m_db and so destroyed after it: the connection is closed before the
    // directory object goes away.
    TempDir m_dir;
    plat::Database m_db;
};

TEST_F(DatabaseTest, BoundValuesOfEveryKindReadBackUnchanged)
{
    OpenWithTable();
    // The lambdas below capture nothing, which lets them convert to these plain function pointers.
    struct Case {
        const char* name;
        plat::DbResult (*bind)(plat::Statement&);
        void (*check)(const plat::Statement&);
    };
    const Case cases[] = {
        { "int32 minimum", [](plat::Statement& s) { return s.BindInt(1, std::numeric_limits<int32_t>::min()); },
          [](const plat::Statement& s) {
              EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Integer);
              EXPECT_EQ(s.ColumnInt(0), std::numeric_limits<int32_t>::min());
          } },
        { "int64 maximum", [](plat::Statement& s) { return s.BindInt64(1, std::numeric_limits<int64_t>::max()); },
          [](const plat::Statement& s) { EXPECT_EQ(s.ColumnInt64(0), std::numeric_limits<int64_t>::max()); } },
        { "CJK and supplementary-plane text", [](plat::Statement& s) { return s.BindText(1, u"個人資料\U00020B9F x"); },
          [](const plat::Statement& s) {
              EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Text);
              EXPECT_EQ(s.ColumnText(0), u"個人資料\U00020B9F x");
          } },
        { "empty text is not null", [](plat::Statement& s) { return s.BindText(1, u""); },
          [](const plat::Statement& s) {
              EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Text);
              EXPECT_EQ(s.ColumnText(0), u"");
          } },
        { "blob with zero bytes inside",
          [](plat::Statement& s) {
              // The zeros at the start and in the middle show that the length decides where a blob
              // ends, not a zero byte.
              static const uint8_t bytes[] = { 0, 0xFF, 0, 7 };
              return s.BindBlob(1, bytes);
          },
          [](const plat::Statement& s) {
              EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Blob);
              std::span<const uint8_t> blob = s.ColumnBlob(0);
              EXPECT_EQ(Bytes(blob.begin(), blob.end()), (Bytes { 0, 0xFF, 0, 7 }));
          } },
        { "empty blob is not null", [](plat::Statement& s) { return s.BindBlob(1, {}); },
          [](const plat::Statement& s) {
              EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Blob);
              EXPECT_TRUE(s.ColumnBlob(0).empty());
          } },
        { "null", [](plat::Statement& s) { return s.BindNull(1); },
          [](const plat::Statement& s) { EXPECT_EQ(s.ColumnType(0), plat::DbColumnType::Null); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Statement insert;
        ASSERT_TRUE(m_db.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
        ASSERT_TRUE(c.bind(insert).ok());
        ASSERT_EQ(insert.Step().code, plat::DbCode::Done);
        // Later rows join the earlier ones in the same table, so the key is needed to select just
        // the row of this case.
        int64_t id = m_db.LastInsertRowId();

        plat::Statement select;
        ASSERT_TRUE(m_db.Prepare("SELECT v FROM t WHERE id=?1", select).ok());
        ASSERT_TRUE(select.BindInt64(1, id).ok());
        ASSERT_TRUE(select.Step().row());
        c.check(select);
        // The key is unique, so a second step must find no further row.
        EXPECT_EQ(select.Step().code, plat::DbCode::Done);
    }
}

TEST_F(DatabaseTest, AValueBoundAsTextStaysTextAndNeverBecomesSql)
{
    OpenWithTable();
    // Pasted into the SQL text, this would end the literal and the INSERT and then drop the table;
    // bound, it is only a value.
    const std::u16string hostile = u"x'); DROP TABLE t; --";
    plat::Statement insert;
    ASSERT_TRUE(m_db.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
    ASSERT_TRUE(insert.BindText(1, hostile).ok());
    ASSERT_EQ(insert.Step().code, plat::DbCode::Done);
    bool exists = false;
    // The table was created as "t"; asking for "T" also checks that the lookup ignores case.
    ASSERT_TRUE(m_db.HasTable("T", exists).ok());
    EXPECT_TRUE(exists);
    plat::Statement select;
    ASSERT_TRUE(m_db.Prepare("SELECT v FROM t", select).ok());
    ASSERT_TRUE(select.Step().row());
    EXPECT_EQ(select.ColumnText(0), hostile);
}

TEST_F(DatabaseTest, FailuresComeBackAsResultsWithADescription)
{
    OpenWithTable();
    plat::Statement statement;
    // The engine looks up tables while compiling, so a missing one already fails in Prepare and
    // its name appears in the description.
    plat::DbResult bad = m_db.Prepare("SELECT a FROM nowhere", statement);
    EXPECT_EQ(bad.code, plat::DbCode::Error);
    EXPECT_NE(bad.description.find("nowhere"), std::string::npos) << bad.description;
    EXPECT_FALSE(statement.IsPrepared());
    EXPECT_EQ(statement.Step().code, plat::DbCode::Misuse);
    EXPECT_EQ(statement.BindInt(1, 0).code, plat::DbCode::Misuse);

    ASSERT_TRUE(m_db.Prepare("SELECT ?1", statement).ok());
    // The statement has the single parameter ?1, so index 2 is outside it.
    EXPECT_EQ(statement.BindInt(2, 0).code, plat::DbCode::Range);

    ASSERT_TRUE(m_db.Execute("CREATE TABLE u(k INTEGER UNIQUE)").ok());
    ASSERT_TRUE(m_db.Execute("INSERT INTO u VALUES(1)").ok());
    EXPECT_EQ(m_db.Execute("INSERT INTO u VALUES(1)").code, plat::DbCode::Constraint);

    // The "SELECT ?1" statement is still prepared here and keeps the engine's connection alive.
    // The Prepare call below finalises it before noticing that the database is closed.
    m_db.Close();
    EXPECT_EQ(m_db.Execute("SELECT 1").code, plat::DbCode::Misuse);
    EXPECT_EQ(m_db.Prepare("SELECT 1", statement).code, plat::DbCode::Misuse);
}

TEST_F(DatabaseTest, ATransactionRollsBackUnlessCommitted)
{
    OpenWithTable();
    {
        plat::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.Begin().ok());
        Insert(1);
        Insert(2);
        // The connection sees its own uncommitted rows.
        EXPECT_EQ(CountRows(), 2);
    }
    // The transaction went out of scope without Commit, so both rows are gone.
    EXPECT_EQ(CountRows(), 0);
    {
        plat::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.Begin(plat::TransactionKind::Deferred).ok());
        Insert(3);
        ASSERT_TRUE(transaction.Commit().ok());
        EXPECT_FALSE(transaction.IsActive());
        // A commit ends the transaction, so a second one has nothing to act on and is a misuse.
        EXPECT_EQ(transaction.Commit().code, plat::DbCode::Misuse);
    }
    EXPECT_EQ(CountRows(), 1);

    m_db.Close();
    // Reopening shows that the committed row is in the file and not just in the old connection.
    ASSERT_TRUE(m_db.Open(File(), plat::DbOpenMode::OpenExisting).ok());
    EXPECT_EQ(CountRows(), 1);
}

TEST_F(DatabaseTest, ATransactionBegunInsideAnotherIsASavepointOfIt)
{
    OpenWithTable();
    plat::Transaction outer(m_db);
    ASSERT_TRUE(outer.Begin().ok());
    Insert(1);
    {
        plat::Transaction inner(m_db);
        ASSERT_TRUE(inner.Begin().ok());
        Insert(2);
    }
    // Leaving the inner scope undoes only row 2; row 1 belongs to the outer transaction, which is
    // still open.
    EXPECT_EQ(CountRows(), 1);
    EXPECT_TRUE(m_db.InTransaction());
    {
        plat::Transaction inner(m_db);
        ASSERT_TRUE(inner.Begin(plat::TransactionKind::Deferred).ok());
        Insert(3);
        ASSERT_TRUE(inner.Commit().ok());
    }
    // Rows 1 and 3 are visible: the inner commit kept its row within the outer transaction.
    EXPECT_EQ(CountRows(), 2);
    // Undoing the outer transaction also takes back row 3, although its inner transaction was
    // committed.
    outer.Rollback();
    EXPECT_FALSE(m_db.InTransaction());
    EXPECT_EQ(CountRows(), 0);
}

TEST_F(DatabaseTest, ConnectionsWriteWithFullSynchronisation)
{
    OpenWithTable();
    plat::Statement pragma;
    ASSERT_TRUE(m_db.Prepare("PRAGMA synchronous", pragma).ok());
    ASSERT_TRUE(pragma.Step().row());
    EXPECT_EQ(pragma.ColumnInt(0), 2); // FULL
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseFailsAndStaysAsItWas)
{
    Bytes content(4096, 'x');
    std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // Every mode must refuse the file, including the one that may create a database, since the
    // file already exists.
    for (plat::DbOpenMode mode : { plat::DbOpenMode::OpenOrCreate, plat::DbOpenMode::OpenExisting, plat::DbOpenMode::ReadOnly }) {
        plat::DbResult result = m_db.Open(File(), mode);
        EXPECT_EQ(result.code, plat::DbCode::NotADatabase) << result.description;
        EXPECT_FALSE(result.description.empty());
        EXPECT_FALSE(m_db.IsOpen());
    }
    EXPECT_EQ(ReadFile(File()), content);
    // The content file is the only entry, so the failed opens left no journal or other file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
}

TEST_F(DatabaseTest, OpenModesDecideWhetherAFileIsCreatedOrWritten)
{
    // The file does not exist yet, and neither of these modes may create it.
    EXPECT_EQ(m_db.Open(File(), plat::DbOpenMode::OpenExisting).code, plat::DbCode::CantOpen);
    EXPECT_EQ(m_db.Open(File(), plat::DbOpenMode::ReadOnly).code, plat::DbCode::CantOpen);
    EXPECT_FALSE(std::filesystem::exists(File()));

    OpenWithTable();
    Insert(5);
    m_db.Close();

    ASSERT_TRUE(m_db.Open(File(), plat::DbOpenMode::ReadOnly).ok());
    EXPECT_EQ(CountRows(), 1);
    // Reading worked on this connection, so the refusal concerns the write alone.
    EXPECT_EQ(m_db.Execute("INSERT INTO t(v) VALUES(6)").code, plat::DbCode::ReadOnly);
}

TEST_F(DatabaseTest, ChangesAndTablesAreReported)
{
    OpenWithTable();
    Insert(1);
    Insert(1);
    Insert(2);
    ASSERT_TRUE(m_db.Execute("UPDATE t SET v=9 WHERE v=1").ok());
    // Two of the three rows hold 1, so two are changed.
    EXPECT_EQ(m_db.Changes(), 2);
    ASSERT_TRUE(m_db.Execute("DELETE FROM t WHERE v=7").ok());
    // A DELETE that matches nothing has to report 0 and not the 2 of the UPDATE before it.
    EXPECT_EQ(m_db.Changes(), 0);

    // Starting from true shows that HasTable clears the flag itself when the table is missing.
    bool exists = true;
    ASSERT_TRUE(m_db.HasTable("missing", exists).ok());
    EXPECT_FALSE(exists);
    ASSERT_TRUE(m_db.HasTable("t", exists).ok());
    EXPECT_TRUE(exists);
}

TEST_F(DatabaseTest, AResetStatementRunsAgainWithItsBindings)
{
    OpenWithTable();
    plat::Statement insert;
    ASSERT_TRUE(m_db.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
    ASSERT_TRUE(insert.BindInt(1, 4).ok());
    ASSERT_EQ(insert.Step().code, plat::DbCode::Done);
    // No new bind follows: the kept value 4 is inserted a second time, giving a sum of 8 over 2
    // rows.
    ASSERT_TRUE(insert.Reset().ok());
    ASSERT_EQ(insert.Step().code, plat::DbCode::Done);
    plat::Statement sum;
    ASSERT_TRUE(m_db.Prepare("SELECT sum(v), count(*) FROM t", sum).ok());
    ASSERT_TRUE(sum.Step().row());
    EXPECT_EQ(sum.ColumnInt(0), 8);
    EXPECT_EQ(sum.ColumnInt(1), 2);
}

} // namespace
