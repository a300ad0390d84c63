/*
 * Fills a real notes database through the notes classes, then runs the notes subcommand on the
 * file as a separate process. The first test checks order, indentation and the choice of rows for
 * one user among two. The second checks that a missing user, a file of another kind and a missing
 * file are reported, and that looking creates neither a table nor a file.
 */
#include "notes/datum_table.h"
#include "notes/note_kinds.h"
#include "notes/notes_database.h"
#include "notes/notes_table_name.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class NotesTreeTest : public ::testing::Test {
protected:
    std::string File() const { return (m_dir.Path() / "Database" / "Qvro.mdb").string(); }

    ProgramResult Run(const std::vector<std::string>& args) const { return RunInspect("notes", args); }

    TempDir m_dir;
};

TEST_F(NotesTreeTest, ListsTheTreeOfOneUserInOrderAndIndentedByDepth)
{
    {
        // The inner scope destroys the tables and then the database they refer to, so the file is
        // closed before the program opens it.
        std::unique_ptr<plat::Database> db = OpenNotesDatabase(m_dir.Path());
        ASSERT_TRUE(db);
        CDatumTable table(*db);
        ASSERT_EQ(table.Open(u"讀者"), 1);
        // Ids are handed out in order of insertion: root 1, 詩 2, 詞 3, the bookmark 4, the page
        // item 5 and 文 6.
        int32_t poems = 0, songs = 0, id = 0;
        ASSERT_EQ(table.AddCategory(u"詩", kRootCategoryId, poems), 1);
        ASSERT_EQ(table.AddCategory(u"詞", poems, songs), 1);
        DatumRecord note;
        note.Type = static_cast<int32_t>(NoteKind::Bookmark);
        note.ParentID = songs;
        note.PageID = 1234;
        note.Position = PagePointPosition(10, 20);
        note.title = u"水調歌頭";
        note.content = u"明月幾時有";
        ASSERT_EQ(table.AddNote(note, id), 1);
        // Replaces the stored time with fixed bytes, the text expected below and a closing zero
        // byte, so the output does not depend on the clock.
        ASSERT_TRUE(db->Execute("UPDATE " + table.TableName() + " SET ModifyTime=x'323030332d372d352d392d332d313200' WHERE DatumID=" + std::to_string(id)).ok());
        // A punctuation mark sits under the root like a category but must not be listed, which is
        // why the expected text goes from 4 to 6.
        ASSERT_EQ(table.AddPageItem(1234, 7, kRootCategoryId, PunctuationMarkType(2), id), 1);
        ASSERT_EQ(table.AddCategory(u"文", kRootCategoryId, id), 1);

        // A second user in the same file shows that rows are taken from the named user's table
        // alone.
        CDatumTable other(*db);
        ASSERT_EQ(other.Open(u"someone else"), 1);
        ASSERT_EQ(other.AddCategory(u"not listed", kRootCategoryId, id), 1);
    }
    ProgramResult result = Run({ File(), "讀者" });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "user 讀者, table " + NotesTableName(u"讀者") + ", root 1\n"
              "[1] category 個人資料\n"
              "  [2] category 詩\n"
              "    [3] category 詞\n"
              "      [4] bookmark 水調歌頭 (page 1234, x 10, y 20, added 2003-7-5-9-3-12, 5 characters of text)\n"
              "  [6] category 文\n");
}

TEST_F(NotesTreeTest, AUserWithoutNotesOrAFileWithoutNotesIsReportedAndLeftAlone)
{
    {
        // Opening creates the database file with no table for "nobody", so the refusal below
        // concerns the user and not the file.
        std::unique_ptr<plat::Database> db = OpenNotesDatabase(m_dir.Path());
        ASSERT_TRUE(db);
    }
    ProgramResult missingUser = Run({ File(), "nobody" });
    EXPECT_EQ(missingUser.exitCode, 1);
    EXPECT_NE(missingUser.standardError.find("holds no notes of user 'nobody'"), std::string::npos) << missingUser.standardError;
    {
        plat::Database db;
        ASSERT_TRUE(db.Open(File(), plat::DbOpenMode::ReadOnly).ok());
        // Starts as true, so that the false expected below has to come from HasTable.
        bool exists = true;
        ASSERT_TRUE(db.HasTable(NotesTableName(u"nobody"), exists).ok());
        EXPECT_FALSE(exists);
    }

    std::string text = (m_dir.Path() / "text.mdb").string();
    std::ofstream(text) << "no database here\n";
    ProgramResult notADatabase = Run({ text, "nobody" });
    EXPECT_EQ(notADatabase.exitCode, 1);
    EXPECT_NE(notADatabase.standardError.find("not a database"), std::string::npos) << notADatabase.standardError;

    ProgramResult missingFile = Run({ (m_dir.Path() / "none.mdb").string(), "x" });
    EXPECT_EQ(missingFile.exitCode, 1);
    // A read-only open must not create the file it fails to find.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "none.mdb"));

    EXPECT_EQ(Run({ File() }).exitCode, 2);
}

} // namespace
