/*
 * Runs OpenNotesDatabase against real files in a temporary folder: a missing database, one spelled
 * in another case, files with foreign content, and no folder at all. The recorded message boxes
 * show whether a failure was reported, and how often.
 */
#include "notes/notes_database.h"

#include "notes/datum_table.h"
#include "platform/msgbox/message_box.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// GoogleTest builds a new fixture for each test, so each gets its own m_dir. The recorded boxes
// outlive a fixture and are therefore cleared on both sides.
class NotesDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearRecordedMessageBoxes(); }
    void TearDown() override { plat::ClearRecordedMessageBoxes(); }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir m_dir;
};

TEST_F(NotesDatabaseTest, AMissingDatabaseIsCreatedWithItsFolderAndKeepsItsNotes)
{
    {
        // The inner scope ends the table and then its database, so the file is read and opened
        // again without this connection.
        std::unique_ptr<plat::Database> db = OpenNotesDatabase(m_dir.Path());
        ASSERT_TRUE(db);
        CDatumTable table(*db);
        ASSERT_EQ(table.Open(u"reader"), 1);
        int32_t id = 0;
        ASSERT_EQ(table.AddCategory(u"詩", 1, id), 1);
    }
    std::filesystem::path file = m_dir.Path() / "Database" / "Qvro.mdb";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    // The length 16 takes in the NUL that closes SQLite's header string.
    EXPECT_EQ(ReadFile(file).substr(0, 16), std::string("SQLite format 3\0", 16));

    std::unique_ptr<plat::Database> db = OpenNotesDatabase(m_dir.Path());
    ASSERT_TRUE(db);
    CDatumTable table(*db);
    ASSERT_EQ(table.Open(u"reader"), 1);
    // The root category has id 1, so the category added above is row 2.
    EXPECT_EQ(table.RowExists(2), 1);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(NotesDatabaseTest, AnInstalledDatabaseIsFoundWhateverTheCaseOfItsName)
{
    std::filesystem::create_directories(m_dir.Path() / "DATABASE");
    {
        std::unique_ptr<plat::Database> db = std::make_unique<plat::Database>();
        ASSERT_TRUE(db->Open(m_dir.Path() / "DATABASE" / "qvro.MDB", plat::DbOpenMode::OpenOrCreate).ok());
        // The marker table proves that the very same file was opened, not a new one beside it.
        ASSERT_TRUE(db->Execute("CREATE TABLE marker(x)").ok());
    }
    std::unique_ptr<plat::Database> db = OpenNotesDatabase(m_dir.Path());
    ASSERT_TRUE(db);
    bool exists = false;
    ASSERT_TRUE(db->HasTable("marker", exists).ok());
    EXPECT_TRUE(exists);
    // A second folder in the default spelling would mean that the lookup had missed the installed
    // one.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Database"));
}

TEST_F(NotesDatabaseTest, AFileThatIsNotADatabaseIsReportedAndNeverOverwritten)
{
    // The last case has a correct header string but fills the other 84 bytes of SQLite's 100-byte
    // header with 0xFF, so a check of the string alone would not catch it.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        { "binary data", std::string("\0\1\0\0", 4) + std::string(4092, '\x55') },
        { "text", "these are not notes\n" },
        { "a damaged header", std::string("SQLite format 3\0", 16) + std::string(84, '\xFF') },
    };
    std::filesystem::create_directories(m_dir.Path() / "Database");
    std::filesystem::path file = m_dir.Path() / "Database" / "Qvro.mdb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ClearRecordedMessageBoxes();
        // The temporary stream closes at the end of this statement, so the content is on file
        // before the open.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;

        EXPECT_FALSE(OpenNotesDatabase(m_dir.Path()));
        EXPECT_EQ(ReadFile(file), c.content);
        std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, plat::MessageBoxKind::Platform);
        EXPECT_EQ(boxes[0].flags, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        EXPECT_NE(boxes[0].text.find(u"Qvro.mdb"), std::u16string::npos);
    }
    // The one entry is the file itself: a refused open leaves no journal or copy beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path() / "Database"), {}), 1);
}

TEST_F(NotesDatabaseTest, WithoutAnInstallationFolderNothingIsOpened)
{
    EXPECT_FALSE(OpenNotesDatabase({}));
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
}

} // namespace
