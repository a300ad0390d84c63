/*
 * Checks the notes table against a real database in a temporary directory, mostly by changing rows
 * through CDatumTable and reading them back both through it and through SQL on the same
 * connection. The fixture opens one user's table for each test. Its helpers add rows and turn
 * lists into plain vectors that can be compared. SQL is also used to build states that the class
 * itself refuses or cannot make, such as circles of parents, damaged columns and a delete that
 * fails. Many expectations rest on the root having DatumID 1 and on later rows getting larger
 * DatumIDs.
 */
#include "notes/datum_table.h"

#include "notes/note_kinds.h"
#include "notes/notes_database.h"
#include "notes/notes_table_name.h"
#include "platform/db/statement.h"
#include "platform/msgbox/message_box.h"
#include "platform/text/code_page.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

constexpr int32_t kRoot = kRootCategoryId;
constexpr int32_t kBookmark = static_cast<int32_t>(NoteKind::Bookmark);
constexpr int32_t kCategory = static_cast<int32_t>(NoteKind::Category);
constexpr int32_t kCorrection = static_cast<int32_t>(NoteKind::Correction);

// Text beyond the basic plane travels as surrogate pairs and must come back
// unit for unit.
const std::u16string kWideTitle = u"論語\U00020B9F注疏\U0001F4D6";
const std::u16string kWideContent = u"學而時習之，不亦說乎？\U0002A6A5\n第二行";

class DatumTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code page must be set before Open, because the root's title is chosen when the table
        // is created.
        plat::SetActiveCodePage(950);
        // The recorded boxes outlast a single test, and several tests count them, so each test
        // starts from an empty record.
        plat::ClearRecordedMessageBoxes();
        m_db = OpenNotesDatabase(m_dir.Path());
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies can
        // use m_db and m_table without checking them.
        ASSERT_TRUE(m_db);
        m_table = std::make_unique<CDatumTable>(*m_db);
        ASSERT_EQ(m_table->Open(u"Bob"), 1);
    }

    void TearDown() override
    {
        // The code page is not part of the fixture, so it would otherwise stay at 950 for whatever
        // runs next in this process.
        plat::SetActiveCodePage(plat::kDefaultCodePage);
        plat::ClearRecordedMessageBoxes();
    }

    // SQL of the test's own on the open table ("T" stands for its name).
    std::string OnTable(const std::string& sql) const
    {
        // The word boundaries keep the T of Title or Type untouched, so "SELECT Type FROM T"
        // changes only at its end. A T standing alone inside a quoted SQL value would be replaced
        // too. The table name holds only letters and digits, so it has no "$" that regex_replace
        // would read as a format mark.
        return std::regex_replace(sql, std::regex("\\bT\\b"), m_table->TableName());
    }

    // Returns the first column of the first row. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value, so after a failure the test goes on with whatever
    // the column read gives.
    int64_t Scalar(const std::string& sql)
    {
        plat::Statement statement;
        EXPECT_TRUE(m_db->Prepare(OnTable(sql), statement).ok()) << sql;
        EXPECT_TRUE(statement.Step().row()) << sql;
        return statement.ColumnInt64(0);
    }

    // A failed ASSERT here leaves only this helper. The calling test is marked as failed but keeps
    // running.
    void Exec(const std::string& sql) { ASSERT_TRUE(m_db->Execute(OnTable(sql)).ok()) << sql; }

    int64_t Rows() { return Scalar("SELECT count(*) FROM T"); }

    int32_t Category(const std::u16string& title, int32_t parent)
    {
        int32_t id = 0;
        EXPECT_EQ(m_table->AddCategory(title, parent, id), 1);
        return id;
    }

    // The content is derived from the title, so a bookmark titled "old" holds "text of old", which
    // the update test relies on. The default page 100 is the one the damaged-row test asks for.
    int32_t Bookmark(const std::u16string& title, int32_t parent, int32_t page = 100)
    {
        DatumRecord record;
        record.Type = kBookmark;
        record.ParentID = parent;
        record.PageID = page;
        record.Position = PagePointPosition(10, 20);
        record.title = title;
        record.content = u"text of " + title;
        int32_t id = 0;
        EXPECT_EQ(m_table->AddNote(record, id), 1);
        return id;
    }

    // Files the row under the root. Tests that need another parent call AddPageItem themselves.
    int32_t PageItem(int32_t page, int32_t type, int32_t position = 0)
    {
        int32_t id = 0;
        EXPECT_EQ(m_table->AddPageItem(page, position, kRoot, type, id), 1);
        return id;
    }

    // A decoded children entry with value comparison, so that whole lists, order included, can be
    // compared in one expectation.
    struct Child {
        int32_t id;
        int32_t kind;
        std::u16string title;
        bool operator==(const Child&) const = default;
    };

    // Gives the children in the order of the list. A null list is recorded as a failure before the
    // empty vector is returned, so a test that expects no children cannot pass by mistake on an
    // error.
    std::vector<Child> Children(int32_t parent)
    {
        bool exists = false;
        std::unique_ptr<DatumChildList> list = m_table->GetChildren(parent, exists);
        EXPECT_TRUE(exists);
        std::vector<Child> children;
        if (!list) {
            ADD_FAILURE() << "no children list for " << parent;
            return children;
        }
        for (int32_t i = 0; i < list->count(); ++i) {
            // An entry that cannot be decoded is reported and left out instead of being
            // dereferenced, which leaves the vector shorter than the list.
            std::optional<DatumChild> child = ReadDatumChild(*list, i);
            EXPECT_TRUE(child);
            if (child)
                children.push_back({ child->DatumID, child->kind, child->title });
        }
        return children;
    }

    std::vector<int32_t> ItemIds(int32_t page, bool bookmarksOnly)
    {
        std::unique_ptr<DatumItemList> list = m_table->GetPageItems(page, bookmarksOnly);
        std::vector<int32_t> ids;
        if (!list) {
            ADD_FAILURE() << "no item list for page " << page;
            return ids;
        }
        for (const DatumItem& item : list->items)
            ids.push_back(item.DatumID);
        return ids;
    }

    // The order of these three matters: members are destroyed in reverse, so the table goes before
    // the database it refers to, and the database before the directory that holds its file.
    TempDir m_dir;
    std::unique_ptr<plat::Database> m_db;
    std::unique_ptr<CDatumTable> m_table;
};

TEST_F(DatumTableTest, ANewUserGetsTheRootCategoryWithDatumIdOne)
{
    EXPECT_EQ(m_table->RootId(), 1);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Scalar("SELECT ParentID FROM T WHERE DatumID=1"), 0);
    EXPECT_EQ(Scalar("SELECT Type FROM T WHERE DatumID=1"), kCategory);
    EXPECT_EQ(Scalar("SELECT PageID + Position FROM T WHERE DatumID=1"), 0);

    bool exists = false;
    std::unique_ptr<DatumRecord> root = m_table->GetNote(1, exists);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->title, u"個人資料");
    EXPECT_FALSE(root->content);
    // The parts of the time may have one digit or two, as in 2003-7-5-9-3-12, so the text does not
    // sort by time.
    EXPECT_TRUE(std::regex_match(root->time, std::regex("\\d{4}-\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}"))) << root->time;

    // Opening again creates nothing and finds the same root.
    CDatumTable again(*m_db);
    ASSERT_EQ(again.Open(u"Bob"), 1);
    EXPECT_EQ(again.RootId(), 1);
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(DatumTableTest, TheRootTitleFollowsTheCodePage)
{
    const struct {
        int codePage;
        std::u16string_view title;
    } cases[] = { { 936, u"個人資料" }, { 950, u"個人資料" }, { 1252, u"Datum" } };
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::SetActiveCodePage(c.codePage));
        // The last digit of the code page makes a separate user for each case: user6, user0 and
        // user2. A shared name would find the table of the first case, whose root already has its
        // title.
        std::u16string user = u"user" + std::u16string(1, static_cast<char16_t>(u'0' + c.codePage % 10));
        CDatumTable table(*m_db);
        ASSERT_EQ(table.Open(user), 1);
        bool exists = false;
        std::unique_ptr<DatumRecord> root = table.GetNote(table.RootId(), exists);
        ASSERT_TRUE(root) << c.codePage;
        EXPECT_EQ(root->title, c.title) << c.codePage;
    }
}

TEST_F(DatumTableTest, EveryKindOfRowRoundTripsWithItsText)
{
    int32_t id = 0;
    ASSERT_EQ(m_table->AddCategory(kWideTitle, kRoot, id), 1);
    // The variable id is overwritten by each insert below, so each DatumID is copied out at once.
    int32_t category = id;

    DatumRecord withText;
    withText.Type = kBookmark;
    withText.ParentID = category;
    withText.PageID = 1234567;
    withText.Position = PagePointPosition(399, 599);
    withText.title = kWideTitle;
    withText.content = kWideContent;
    ASSERT_EQ(m_table->AddNote(withText, id), 1);
    int32_t bookmark = id;

    // Sets an empty title beside an absent content. The first must come back as an empty string
    // and the second as no value, so the two may not be merged in storage.
    DatumRecord withoutText = withText;
    withoutText.content.reset();
    withoutText.title = u"";
    ASSERT_EQ(m_table->AddNote(withoutText, id), 1);
    int32_t bare = id;

    ASSERT_EQ(m_table->AddPageItem(77, 131, kRoot, PunctuationMarkType(5), id), 1);
    int32_t mark = id;
    ASSERT_EQ(m_table->AddPageItem(77, CorrectionPosition(12, u'說'), kRoot, kCorrection, id), 1);
    int32_t correction = id;

    // Expected values for each row. The punctuation mark's type is written out as 0x50003, that is
    // 5 in the upper 16 bits and 3 in the lower, so a change in PunctuationMarkType's packing
    // shows up here.
    const struct {
        const char* name;
        int32_t id;
        int32_t type;
        int32_t page;
        int32_t position;
        std::optional<std::u16string> title;
        std::optional<std::u16string> content;
        int64_t parent;
    } cases[] = {
        { "category", category, kCategory, 0, 0, kWideTitle, std::nullopt, kRoot },
        { "bookmark with text", bookmark, kBookmark, 1234567, PagePointPosition(399, 599), kWideTitle, kWideContent, category },
        { "bookmark without text", bare, kBookmark, 1234567, PagePointPosition(399, 599), u"", std::nullopt, category },
        { "punctuation mark", mark, 0x50003, 77, 131, std::nullopt, std::nullopt, kRoot },
        { "correction", correction, kCorrection, 77, CorrectionPosition(12, u'說'), std::nullopt, std::nullopt, kRoot },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool exists = false;
        std::unique_ptr<DatumRecord> record = m_table->GetNote(c.id, exists);
        ASSERT_TRUE(record);
        EXPECT_TRUE(exists);
        EXPECT_EQ(record->Type, c.type);
        EXPECT_EQ(record->PageID, c.page);
        EXPECT_EQ(record->Position, c.position);
        EXPECT_EQ(record->ParentID, 0); // left 0 when reading
        EXPECT_EQ(record->title, c.title);
        EXPECT_EQ(record->content, c.content);
        // Text takes two bytes for each UTF-16 unit plus two for the terminator, and absent text
        // counts as 1. kWideContent has 17 units, since its one character beyond the basic plane
        // takes two, which gives 2 * 18 = 36 bytes.
        EXPECT_EQ(StoredTextBytes(record->content), c.content ? 2 * (c.content->size() + 1) : 1u);
        EXPECT_FALSE(record->time.empty());
        // The parent is read by SQL because GetNote does not report it.
        EXPECT_EQ(Scalar("SELECT ParentID FROM T WHERE DatumID=" + std::to_string(c.id)), c.parent);
    }
    // Text columns hold UTF-16 little-endian with its terminator.
    EXPECT_EQ(Scalar("SELECT length(Title) FROM T WHERE DatumID=" + std::to_string(bookmark)), 2 * (kWideTitle.size() + 1));
    // The blob type matters for the length check above too: SQLite's length() counts bytes for a
    // blob but characters for text.
    EXPECT_EQ(Scalar("SELECT typeof(ModifyTime)='blob' AND typeof(Content)='blob' FROM T WHERE DatumID=" + std::to_string(bookmark)), 1);

    // Starts as true so that the check below proves GetNote itself set it to false.
    bool exists = true;
    EXPECT_FALSE(m_table->GetNote(9999, exists));
    EXPECT_FALSE(exists);
}

TEST_F(DatumTableTest, PageItemsAreFilteredByKind)
{
    int32_t bookmark = Bookmark(u"b", kRoot, 7);
    int32_t mark = PageItem(7, PunctuationMarkType(5), 3);
    int32_t correction = PageItem(7, kCorrection, CorrectionPosition(4, u'x'));
    PageItem(7, kCategory); // a category never counts as a note of a page
    int32_t laterBookmark = Bookmark(u"c", kRoot, 7);
    Bookmark(u"elsewhere", kRoot, 8);

    EXPECT_EQ(ItemIds(7, true), (std::vector<int32_t> { bookmark, laterBookmark }));
    EXPECT_EQ(ItemIds(7, false), (std::vector<int32_t> { bookmark, mark, correction, laterBookmark }));

    std::unique_ptr<DatumItemList> list = m_table->GetPageItems(7, false);
    ASSERT_TRUE(list);
    // Four items of 12 bytes each, 48 in all.
    EXPECT_EQ(list->byteSize(), 12 * 4);
    // The mark was added second, so DatumID order puts it at index 1. Its type is 5 * 65536 + 3 =
    // 327683.
    EXPECT_EQ(list->items[1].Type, 327683);
    EXPECT_EQ(list->items[1].Position, 3);
    EXPECT_EQ(list->items[2].Position, CorrectionPosition(4, u'x'));

    // A page without rows gives an empty list, not null, because null is kept for errors.
    std::unique_ptr<DatumItemList> none = m_table->GetPageItems(9, false);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(none->byteSize(), 0);
}

TEST_F(DatumTableTest, ChildrenAreCategoriesAndBookmarksInAStableOrder)
{
    // Categories and bookmarks are added alternately, so a list grouped by kind would not match
    // the expected order. The mark and the correction between them are filed under the root as
    // well and must not appear.
    int32_t a = Category(u"甲", kRoot);
    int32_t b = Bookmark(u"乙", kRoot);
    PageItem(5, PunctuationMarkType(2));
    PageItem(5, kCorrection);
    int32_t c = Category(u"丙", kRoot);
    int32_t d = Bookmark(u"丁", kRoot);
    EXPECT_EQ(Children(kRoot), (std::vector<Child> { { a, kCategory, u"甲" }, { b, kBookmark, u"乙" }, { c, kCategory, u"丙" }, { d, kBookmark, u"丁" } }));

    // Edits do not reorder; moves take a row out and file it in id order.
    ASSERT_EQ(m_table->UpdateTitle(a, { u"甲甲", std::nullopt }), kDatumDone);
    ASSERT_EQ(m_table->SetPosition(b, 99), kDatumDone);
    // Moves d before b, yet b is expected first under a, since the list follows DatumID and not
    // the order of the moves.
    ASSERT_EQ(m_table->SetParent(d, a), kDatumDone);
    ASSERT_EQ(m_table->SetParent(b, a), kDatumDone);
    EXPECT_EQ(Children(kRoot), (std::vector<Child> { { a, kCategory, u"甲甲" }, { c, kCategory, u"丙" } }));
    EXPECT_EQ(Children(a), (std::vector<Child> { { b, kBookmark, u"乙" }, { d, kBookmark, u"丁" } }));
    EXPECT_TRUE(Children(c).empty());

    ASSERT_EQ(m_table->DeleteCategory(c), kDatumDone);
    bool exists = true;
    EXPECT_FALSE(m_table->GetChildren(c, exists));
    EXPECT_FALSE(exists);
}

TEST_F(DatumTableTest, UpdatesChangeTextButNeverTheTimeAndReportMissingRows)
{
    int32_t id = Bookmark(u"old", kRoot);
    // Plants a fixed old time, which the checks below expect to read back as 2003-7-5-9-3-12. With
    // the time of creation, an update that rewrote it within the same second would go unnoticed.
    Exec("UPDATE T SET ModifyTime=x'323030332d372d352d392d332d313200' WHERE DatumID=" + std::to_string(id));

    ASSERT_EQ(m_table->UpdateNote(id, { u"new \U00020B9F", std::nullopt }), kDatumDone);
    bool exists = false;
    std::unique_ptr<DatumRecord> record = m_table->GetNote(id, exists);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, u"new \U00020B9F");
    EXPECT_EQ(record->content, u"text of old"); // no content given: unchanged
    EXPECT_EQ(record->time, "2003-7-5-9-3-12");

    ASSERT_EQ(m_table->UpdateNote(id, { u"t", kWideContent }), kDatumDone);
    // Passes a content on purpose. UpdateTitle must leave the stored one, so kWideContent from the
    // call before is still expected.
    ASSERT_EQ(m_table->UpdateTitle(id, { u"t2", u"ignored" }), kDatumDone);
    record = m_table->GetNote(id, exists);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, u"t2");
    EXPECT_EQ(record->content, kWideContent);
    EXPECT_EQ(record->time, "2003-7-5-9-3-12");

    constexpr int32_t kMissing = 424242;
    // The lambdas capture nothing and so convert to plain function pointers. The two zeros mean
    // different things: from DeleteItem it is kDatumDone, as a missing row is no error, while from
    // RowExists it means the row is not there.
    const struct {
        const char* name;
        int (*call)(CDatumTable&, int32_t);
        int expected;
    } cases[] = {
        { "UpdateNote", [](CDatumTable& t, int32_t i) { return t.UpdateNote(i, { u"x", u"y" }); }, kDatumMissing },
        { "UpdateTitle", [](CDatumTable& t, int32_t i) { return t.UpdateTitle(i, { u"x", std::nullopt }); }, kDatumMissing },
        { "SetPosition", [](CDatumTable& t, int32_t i) { return t.SetPosition(i, 5); }, kDatumMissing },
        { "SetParent", [](CDatumTable& t, int32_t i) { return t.SetParent(i, kRoot); }, kDatumMissing },
        { "DeleteItem", [](CDatumTable& t, int32_t i) { return t.DeleteItem(i); }, kDatumDone },
        { "RowExists", [](CDatumTable& t, int32_t i) { return t.RowExists(i); }, 0 },
    };
    int64_t before = Rows();
    for (const auto& c : cases)
        EXPECT_EQ(c.call(*m_table, kMissing), c.expected) << c.name;
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(m_table->RowExists(id), 1);
}

TEST_F(DatumTableTest, ADeepCategoryDeleteRemovesTheWholeSubtreeAndNothingElse)
{
    int32_t keep = Category(u"keep", kRoot);
    int32_t kept = Bookmark(u"kept", keep);
    int32_t top = Category(u"top", kRoot);
    // Builds a chain 60 categories deep below top, each step adding a note, a mark and the next
    // level, with a side category at every tenth depth. With top itself that makes 1 + 60 * 3 + 6
    // = 187 rows to delete.
    int32_t parent = top;
    for (int depth = 0; depth < 60; ++depth) {
        Bookmark(u"note", parent);
        int32_t mark = 0;
        ASSERT_EQ(m_table->AddPageItem(3, depth, parent, PunctuationMarkType(1), mark), 1);
        if (depth % 10 == 0)
            Category(u"side", parent);
        parent = Category(u"level", parent);
    }
    // Everything in the subtree was added after top and so has a DatumID of at least top's. That
    // leaves three rows outside: the root, keep and kept.
    int64_t outside = Rows() - Scalar("SELECT count(*) FROM T WHERE DatumID>=" + std::to_string(top));

    ASSERT_EQ(m_table->DeleteCategory(top), kDatumDone);
    EXPECT_EQ(Rows(), outside);
    EXPECT_EQ(Scalar("SELECT count(*) FROM T WHERE DatumID>=" + std::to_string(top)), 0);
    EXPECT_EQ(m_table->RowExists(kept), 1);
    EXPECT_EQ(Children(keep).size(), 1u);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(DatumTableTest, ACategoryDeleteThatFailsHalfWayDeletesNothing)
{
    int32_t top = Category(u"top", kRoot);
    int32_t parent = top;
    int32_t middle = 0;
    for (int depth = 0; depth < 20; ++depth) {
        Bookmark(u"note", parent);
        parent = Category(u"level", parent);
        // Picks the category made at depth 10, which has levels both above and below it, so the
        // refused row is neither the top nor a leaf of the subtree.
        if (depth == 10)
            middle = parent;
    }
    // The database refuses to delete one row in the middle of the subtree.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON T WHEN old.DatumID=" + std::to_string(middle)
         + " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    // 42 rows: the root, top, and a note and a category for each of the 20 depths.
    int64_t before = Rows();

    EXPECT_EQ(m_table->DeleteCategory(top), kDatumError);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(m_table->RowExists(top), 1);
    // The failure must be shown exactly once, and the box must carry the database's own message,
    // which the trigger supplies.
    std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, plat::MessageBoxKind::Platform);
    EXPECT_EQ(boxes[0].flags, plat::MB_ICONEXCLAMATION);
    EXPECT_NE(boxes[0].text.find(u"injected fault"), std::u16string::npos);

    // With the trigger gone the same call succeeds, so the refusal was the only obstacle and the
    // failed delete left nothing behind that blocks a second try.
    Exec("DROP TRIGGER refuse");
    EXPECT_EQ(m_table->DeleteCategory(top), kDatumDone);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(DatumTableTest, TheRootCategoryCannotBeDeleted)
{
    Bookmark(u"note", kRoot);
    Category(u"category", kRoot);
    // The root and its two rows must all remain, since the refusal comes before anything under the
    // root is deleted.
    EXPECT_EQ(m_table->DeleteCategory(kRoot), kDatumError);
    EXPECT_EQ(Rows(), 3);
}

TEST_F(DatumTableTest, IsInsideFollowsTheChainOfParents)
{
    int32_t a = Category(u"a", kRoot);
    int32_t b = Category(u"b", a);
    int32_t note = Bookmark(u"n", b);
    int32_t other = Category(u"other", kRoot);
    int32_t orphan = Bookmark(u"orphan", b);
    // Set by SQL because SetParent answers kDatumMissing for a parent that does not exist. No row
    // here has DatumID 5000, so the walk up from the orphan breaks off before it reaches the root.
    Exec("UPDATE T SET ParentID=5000 WHERE DatumID=" + std::to_string(orphan));
    const struct {
        int32_t ancestor;
        int32_t id;
        int expected;
    } cases[] = {
        { b, note, 1 },      // parent
        { a, note, 1 },      // grandparent
        { kRoot, note, 1 },  // further up
        { 0, note, 1 },      // the walk ends at ParentID 0
        { note, note, 0 },   // a row is not inside itself
        { other, note, 0 },  // outside the chain
        { note, a, 0 },      // below is not above
        { kRoot, orphan, 0 } // a missing row in the chain
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_table->IsInside(c.ancestor, c.id), c.expected) << c.ancestor << " above " << c.id;
}

TEST_F(DatumTableTest, IsInsideEndsOnAChainThatLeadsBackIntoItself)
{
    int32_t a = Category(u"a", kRoot);
    int32_t b = Category(u"b", a);
    int32_t c = Category(u"c", b);
    // Closes the circle by SQL, as SetParent refuses such a move. The parents now run from c to b
    // to a and back to c, cut off from the root and from parent 0, so a walk without an end
    // condition would never stop.
    Exec("UPDATE T SET ParentID=" + std::to_string(c) + " WHERE DatumID=" + std::to_string(a));
    EXPECT_EQ(m_table->IsInside(kRoot, c), 0);
    EXPECT_EQ(m_table->IsInside(0, b), 0);
    EXPECT_EQ(m_table->IsInside(a, c), 1);
    EXPECT_EQ(m_table->IsInside(c, c), 1); // on its own circle
    // A delete of a category in the circle ends as well.
    EXPECT_EQ(m_table->DeleteCategory(b), kDatumDone);
    // Deleting b takes c, filed under b, and a, filed under c, whose own child is b again. Only
    // the root is left.
    EXPECT_EQ(Rows(), 1);
}

TEST_F(DatumTableTest, AMoveUnderTheRowItselfOrItsDescendantsIsRefused)
{
    int32_t a = Category(u"a", kRoot);
    int32_t b = Category(u"b", a);
    int32_t c = Category(u"c", b);
    int32_t other = Category(u"other", kRoot);
    const struct {
        int32_t id;
        int32_t parent;
        int expected;
    } cases[] = {
        { a, a, kDatumError },      // under itself
        { a, b, kDatumError },      // under its child
        { a, c, kDatumError },      // under its grandchild
        { kRoot, a, kDatumError },  // the root holds everything
        { a, 8888, kDatumMissing }, // under a row that is gone
    };
    for (const auto& move : cases)
        EXPECT_EQ(m_table->SetParent(move.id, move.parent), move.expected) << move.id << " under " << move.parent;
    // A refused move must not have changed anything, so both parents are read back by SQL.
    EXPECT_EQ(Scalar("SELECT ParentID FROM T WHERE DatumID=" + std::to_string(a)), kRoot);
    EXPECT_EQ(Scalar("SELECT ParentID FROM T WHERE DatumID=1"), 0);

    // Moving a takes its subtree along without touching other rows: c is still under b and b under
    // a, so other is now above c. Moving c to the root then takes it out from under a.
    EXPECT_EQ(m_table->SetParent(a, other), kDatumDone);
    EXPECT_EQ(m_table->IsInside(other, c), 1);
    EXPECT_EQ(m_table->SetParent(c, kRoot), kDatumDone);
    EXPECT_EQ(m_table->IsInside(a, c), 0);
}

TEST_F(DatumTableTest, IdentifiersAreNeverReusedAfterTheLastRowIsDeleted)
{
    int32_t first = Bookmark(u"1", kRoot);
    int32_t second = Bookmark(u"2", kRoot);
    // The largest DatumID is deleted first, then the one below it. Numbering by the largest
    // remaining DatumID plus one would hand out first's number again.
    ASSERT_EQ(m_table->DeleteItem(second), kDatumDone);
    ASSERT_EQ(m_table->DeleteItem(first), kDatumDone);
    int32_t third = Bookmark(u"3", kRoot);
    EXPECT_GT(third, second);

    // Every row, the root too, and a fresh connection.
    ASSERT_EQ(m_table->DeleteItem(third), kDatumDone);
    // DeleteItem accepts the root, unlike DeleteCategory, and this is how the table is emptied
    // here.
    ASSERT_EQ(m_table->DeleteItem(kRoot), kDatumDone);
    ASSERT_EQ(Rows(), 0);
    // The table refers to the database, so it is dropped before m_db is replaced.
    m_table.reset();
    m_db = OpenNotesDatabase(m_dir.Path());
    ASSERT_TRUE(m_db);
    m_table = std::make_unique<CDatumTable>(*m_db);
    ASSERT_EQ(m_table->Open(u"Bob"), 1);
    // The table itself still exists, so Open creates no new root, and with no rows there is no
    // smallest DatumID to read.
    EXPECT_EQ(m_table->RootId(), -1);

    // Without its root a table takes nothing but a new root, and says so.
    int32_t id = -5;
    DatumRecord note;
    note.Type = kBookmark;
    note.ParentID = kRoot;
    EXPECT_EQ(m_table->AddNote(note, id), 0);
    EXPECT_EQ(m_table->AddPageItem(1, 1, kRoot, kCorrection, id), 0);
    EXPECT_EQ(m_table->AddCategory(u"x", kRoot, id), 0);
    // A refused insert leaves newId as the caller set it.
    EXPECT_EQ(id, -5);
    ASSERT_EQ(m_table->InsertCategory(u"new root", 0, id), 1);
    // Larger even after the reopening with no rows left, so the last number used must be kept in
    // the database and not in memory.
    EXPECT_GT(id, third);
}

TEST_F(DatumTableTest, EveryUserNameGetsATableOfItsOwn)
{
    // Names that a careless mapping would merge or break: ones that differ only in case, which
    // SQLite ignores in table names, ones with quotes and brackets, an empty one, and a lone
    // surrogate beside U+FFFD, which a lossy conversion would turn into each other. Bob's table is
    // already there from SetUp and is simply opened again.
    const std::u16string names[] = {
        u"Bob", u"bob", u"BOB", u"]", u"[x]", u"a'b", u"a\"b", u"x; DROP TABLE sqlite_master; --",
        u"張三", u"\U00020B9F", u"\xD800", u"\xFFFD", u"", u"Notes", u"0042",
    };
    for (const std::u16string& name : names) {
        CDatumTable table(*m_db);
        ASSERT_EQ(table.Open(name), 1);
        EXPECT_EQ(table.RootId(), 1);
        // Table names cannot be bound as parameters, so the name becomes part of the SQL text and
        // must need no quoting. The cast is needed because isalnum is undefined for negative char
        // values.
        EXPECT_TRUE(std::all_of(table.TableName().begin(), table.TableName().end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            << table.TableName();
        int32_t id = 0;
        ASSERT_EQ(table.AddCategory(name, kRoot, id), 1);
    }
    // Runs only after every table has been filled. If two names shared a table, it would hold two
    // categories, and the count of 1 would fail.
    for (const std::u16string& name : names) {
        CDatumTable table(*m_db);
        ASSERT_EQ(table.Open(name), 1);
        bool exists = false;
        std::unique_ptr<DatumChildList> children = table.GetChildren(kRoot, exists);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->count(), 1) << table.TableName();
        EXPECT_EQ(ReadDatumChild(*children, 0)->title, name);
    }
    // One table per name, plus Bob's and the engine's own counter table.
    EXPECT_EQ(Scalar("SELECT count(*) FROM sqlite_master WHERE type='table'"), std::size(names) + 1);
    // The mapping is part of the file format: a name must find its table again in every version.
    EXPECT_EQ(NotesTableName(u"Bob"), "Notes0042006F0062");
    // Each UTF-16 unit becomes four hex digits: "]" gives 005D, and the character beyond the basic
    // plane gives its surrogates D842 and DF9F.
    EXPECT_EQ(NotesTableName(u"]\U00020B9F"), "Notes005DD842DF9F");
}

TEST_F(DatumTableTest, TitlesAreLimitedToWhatAChildrenListCarries)
{
    std::u16string longest(kMaxChildTitleBytes / 2 - 1, u'字'); // 65534 bytes stored
    // One unit over the limit. The longest title has 32766 units, or 65534 bytes with its
    // terminator, and this one needs 65536.
    std::u16string tooLong = longest + u'字';
    int32_t id = 0;
    EXPECT_EQ(m_table->AddCategory(tooLong, kRoot, id), 0);
    int32_t note = Bookmark(u"short", kRoot);
    // The two refusals look different because the conventions differ: adding gives 0 for failure,
    // updating gives kDatumError, which is 1.
    EXPECT_EQ(m_table->UpdateTitle(note, { tooLong, std::nullopt }), kDatumError);
    ASSERT_EQ(m_table->AddCategory(longest, kRoot, id), 1);
    std::vector<Child> children = Children(kRoot);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].title, u"short");
    EXPECT_EQ(children[1].title, longest);
}

TEST_F(DatumTableTest, ADamagedRowFailsTheCallThatReadsIt)
{
    int32_t note = Bookmark(u"note", kRoot);
    std::string where = " WHERE DatumID=" + std::to_string(note);
    // Each damage fails only the calls that read that column: GetNote reads them all, GetChildren
    // the title, GetPageItems the position. 4294967296 is 2^32 and does not fit 32 bits. A damaged
    // PageID merely takes the row off page 100. The 70000-byte title is fine for GetNote but too
    // long for a children list.
    const struct {
        const char* damage;
        bool failsNote;
        bool failsChildren;
        bool failsPageItems;
    } cases[] = {
        { "Title='a title stored as text'", true, true, false },
        { "Title=x'610062'", true, false, false }, // not whole UTF-16 units
        { "Content=42", true, false, false },
        { "ModifyTime='2003-7-5'", true, false, false },
        { "ModifyTime=NULL", true, false, false },
        { "Position=4294967296", true, false, true },
        { "Position=NULL", true, false, true },
        { "PageID='page'", true, false, false },
        { "Title=zeroblob(70000)", false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // The savepoint undoes each damage before the next case. ROLLBACK TO restores the row but
        // keeps the savepoint open, so RELEASE must follow.
        Exec("SAVEPOINT damage");
        Exec(std::string("UPDATE T SET ") + c.damage + where);
        bool exists = false;
        EXPECT_EQ(m_table->GetNote(note, exists) == nullptr, c.failsNote);
        // The row is damaged, not missing, so exists must be true even when the result is null.
        EXPECT_TRUE(exists);
        EXPECT_EQ(m_table->GetChildren(kRoot, exists) == nullptr, c.failsChildren);
        EXPECT_TRUE(exists);
        EXPECT_EQ(m_table->GetPageItems(100, false) == nullptr, c.failsPageItems);
        Exec("ROLLBACK TO damage");
        Exec("RELEASE damage");
    }
    bool exists = false;
    EXPECT_TRUE(m_table->GetNote(note, exists));
}

TEST_F(DatumTableTest, OperationsWithoutAnOpenTableFail)
{
    CDatumTable table(*m_db);
    EXPECT_EQ(table.RootId(), -1);
    int32_t id = 0;
    bool exists = false;
    // Parent 0 is the one place where even an empty table takes a category, so this refusal can
    // only come from no table being open.
    EXPECT_EQ(table.AddCategory(u"x", 0, id), 0);
    EXPECT_FALSE(table.GetPageItems(1, false));
    EXPECT_FALSE(table.GetChildren(1, exists));
    EXPECT_EQ(table.UpdateTitle(1, { u"x", std::nullopt }), kDatumError);
    // A missing row would give kDatumDone here, but a missing table is an error.
    EXPECT_EQ(table.DeleteItem(1), kDatumError);
}

} // namespace
