/*
 * Writes small catalogue files to a temporary folder, opens them and reads them back through the
 * record tables. An index file and its name file are opened first, then handed to the table, which
 * is moved to a record before its fields are read.
 */
#include "search/catalog_record_tables.h"

#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Gives neighbouring fields different values in most places, so that a wrong offset shows. The 99
// in the first record sits in the skipped word at offset 16.
TEST(CatalogRecordTablesTest, BookRecordsDecodeEveryUsedField)
{
    TempDir dir;
    // Book 2 is a sub-book of book 1; its parent field carries high bits
    // that are not part of the number.
    ASSERT_TRUE(WriteIndexFiles(dir.Path() / "book.idx", dir.Path() / "book.dat",
                                { { 1, 4000, 1, 2, 99, std::u16string(u"史記"), 1, 130, 0 },
                                  { 2, 4012, 1, 2, 0, std::u16string(u"本紀"), 1, 12, int32_t(0x7FFF8001) } }));
    // Declared before the table that is given their addresses, so they are destroyed after it.
    CIndexFile records;
    CIndexFile names;
    ASSERT_EQ(records.Open(dir.Path() / "book.idx", true), 1);
    ASSERT_EQ(names.Open(dir.Path() / "book.dat", true), 1);
    CBookRecordTable books;
    ASSERT_NE(books.Open(&records, &names), 0);
    EXPECT_EQ(books.RecordCount(), 2);

    ASSERT_EQ(books.GoTo(0), 1);
    EXPECT_EQ(books.BookNumber(), 1);
    EXPECT_EQ(books.FirstPage(), 4000);
    EXPECT_EQ(books.Series(), 1);
    EXPECT_EQ(books.Section(), 2);
    EXPECT_EQ(books.Name(), u"史記");
    EXPECT_EQ(books.FirstRoll(), 1);
    EXPECT_EQ(books.LastRoll(), 130);
    EXPECT_EQ(books.ParentBook(), 0);

    // Steps from record 0 to record 1, whose parent word 0x7FFF8001 masked with 0x7FFF leaves 1.
    ASSERT_EQ(books.MoveNext(), 1);
    EXPECT_EQ(books.BookNumber(), 2);
    EXPECT_EQ(books.Name(), u"本紀");
    EXPECT_EQ(books.LastRoll(), 12);
    EXPECT_EQ(books.ParentBook(), 1);
}

// Covers the edges of the packed first word. 0x0000FFFF must give roll 65535, not -1, with a flag
// of 0; 0xFFFF0002 gives roll 2 and flag -1; 0x00010003 gives roll 3 and flag 1. The last record
// also has an empty name.
TEST(CatalogRecordTablesTest, RollRecordsSplitNumberAndHiddenFlag)
{
    TempDir dir;
    ASSERT_TRUE(WriteIndexFiles(dir.Path() / "roll.idx", dir.Path() / "roll.dat",
                                { { 0x0000FFFF, 7, 100, 180, std::u16string(u"卷一"), 0 },
                                  { int32_t(0xFFFF0002), 7, 181, 200, std::u16string(u"卷二"), 0 },
                                  { 0x00010003, 8, 201, 260, std::u16string(u""), 0 } }));
    CIndexFile records;
    CIndexFile names;
    ASSERT_EQ(records.Open(dir.Path() / "roll.idx", true), 1);
    ASSERT_EQ(names.Open(dir.Path() / "roll.dat", true), 1);
    CRollRecordTable rolls;
    ASSERT_NE(rolls.Open(&records, &names), 0);
    struct Expected {
        int32_t roll;
        int16_t hidden;
        int32_t book;
        int32_t first;
        int32_t last;
        std::u16string name;
    } expected[] = {
        { 0xFFFF, 0, 7, 100, 180, u"卷一" },
        { 2, -1, 7, 181, 200, u"卷二" },
        { 3, 1, 8, 201, 260, u"" },
    };
    ASSERT_EQ(rolls.RecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rolls.GoTo(i), 1);
        EXPECT_EQ(rolls.RollNumber(), expected[i].roll) << i;
        EXPECT_EQ(rolls.Hidden(), expected[i].hidden) << i;
        EXPECT_EQ(rolls.BookNumber(), expected[i].book) << i;
        EXPECT_EQ(rolls.FirstPage(), expected[i].first) << i;
        EXPECT_EQ(rolls.LastPage(), expected[i].last) << i;
        EXPECT_EQ(rolls.Name(), expected[i].name) << i;
    }

    // Adds up each layout, 4 bytes for an Int and 8 for the other kind, and compares it with the
    // record size, so a field left out of a list is noticed.
    for (const RecordLayout& layout : { BookRecordLayout(), RollRecordLayout() }) {
        int bytes = 0;
        for (RecordField field : layout.fields)
            bytes += field == RecordField::Int ? 4 : 8;
        EXPECT_EQ(bytes, layout.recordSize);
    }
}

} // namespace
