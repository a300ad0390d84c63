/*
 * Runs a CStrokeRecordTable over real index files written to a temporary directory and checks
 * cursor moves, field reads and refused texts. The parameterised fixture repeats the move and
 * integer tests with both values of the flag given to CIndexFile::Open, expecting the same
 * results. The text tests build their own files, so that a record can carry an address no writer
 * would produce, or a file can be absent. Throughout, a record is 12 bytes: the value at 0, the
 * text offset at 4 and the text length at 8.
 */
#include "search/lookup_record_tables.h"

#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Eight 12-byte records (values 10 to 17, texts "t0" to "t7") and four
// trailing bytes: a 100-byte file.
class RecordTableTest : public ::testing::TestWithParam<bool> {
protected:
    // The ASSERT checks end SetUp at the first failure, and GoogleTest then skips the test body,
    // so no test runs on a table that was not opened.
    void SetUp() override
    {
        std::vector<IndexRecord> records;
        for (int i = 0; i < 8; ++i)
            records.push_back({ int32_t { 10 + i }, std::u16string(u"t") + static_cast<char16_t>(u'0' + i) });
        IndexFileBytes files = BuildIndexFiles(records);
        // Four bytes are a third of a record: 100 / 12 gives 8 with 4 left over, so a count that
        // rounded up would show as 9.
        files.records.insert(files.records.end(), { 1, 2, 3, 4 });
        ASSERT_EQ(files.records.size(), 100u);
        ASSERT_TRUE(WriteFileBytes(m_dir.Path() / "r.idx", files.records));
        ASSERT_TRUE(WriteFileBytes(m_dir.Path() / "r.dat", files.strings));
        bool whole = GetParam();
        ASSERT_EQ(m_records.Open(m_dir.Path() / "r.idx", whole), 1);
        ASSERT_EQ(m_strings.Open(m_dir.Path() / "r.dat", whole), 1);
        ASSERT_NE(m_table.Open(&m_records, &m_strings), 0);
    }

    // Members are destroyed in reverse order: the table goes first, then the files it points to,
    // and the directory last. Keep this order, since the files must outlive the table.
    TempDir m_dir;
    CIndexFile m_records;
    CIndexFile m_strings;
    CStrokeRecordTable m_table;
};

TEST_P(RecordTableTest, MovesDecodeTheRecordAtTheCursor)
{
    EXPECT_EQ(m_table.RecordCount(), 8); // the last 4 bytes are ignored
    // The steps share one table, so each row starts at the cursor the row before it left: "back 3"
    // gives 4 only because "last" is not yet run and the cursor is at 7. The far moves check that
    // the cursor stops at the ends of the 64-bit range: 5 + INT64_MAX must stay at INT64_MAX, not
    // wrap to a negative index.
    struct Step {
        const char* what;
        std::function<int(CStrokeRecordTable&)> move;
        int result;
        int64_t cursor;
        int32_t value; // decoded, the previous one after a failed move
        bool eof;
        bool bof;
    } steps[] = {
        { "first", [](auto& t) { return t.MoveFirst(); }, 1, 0, 10, false, false },
        { "next", [](auto& t) { return t.MoveNext(); }, 1, 1, 11, false, false },
        { "go to 7", [](auto& t) { return t.GoTo(7); }, 1, 7, 17, false, false },
        { "go to 8", [](auto& t) { return t.GoTo(8); }, 0, 8, 17, true, false },
        { "previous from the end", [](auto& t) { return t.MovePrev(); }, 1, 7, 17, false, false },
        { "back 3", [](auto& t) { return t.Move(-3, MoveHow::Relative); }, 1, 4, 14, false, false },
        { "last", [](auto& t) { return t.MoveLast(); }, 1, 7, 17, false, false },
        { "first again", [](auto& t) { return t.Move(99, MoveHow::First); }, 1, 0, 10, false, false },
        { "previous from 0", [](auto& t) { return t.MovePrev(); }, 0, -1, 10, false, true },
        { "next from -1", [](auto& t) { return t.MoveNext(); }, 1, 0, 10, false, false },
        { "to index 5", [](auto& t) { return t.Move(5, MoveHow::ToIndex); }, 1, 5, 15, false, false },
        { "unknown how", [](auto& t) { return t.Move(1, static_cast<MoveHow>(7)); }, 0, 5, 15, false, false },
        { "unknown how 0", [](auto& t) { return t.Move(1, static_cast<MoveHow>(0)); }, 0, 5, 15, false, false },
        { "far forward", [](auto& t) { return t.Move(INT64_MAX, MoveHow::Relative); }, 0, INT64_MAX, 15, true, false },
        { "further still", [](auto& t) { return t.Move(INT64_MAX, MoveHow::Relative); }, 0, INT64_MAX, 15, true, false },
        { "next at the top", [](auto& t) { return t.MoveNext(); }, 0, INT64_MAX, 15, true, false },
        { "to -5", [](auto& t) { return t.GoTo(-5); }, 0, -5, 15, false, true },
        { "far back", [](auto& t) { return t.Move(INT64_MIN, MoveHow::Relative); }, 0, INT64_MIN, 15, false, true },
        { "previous at the bottom", [](auto& t) { return t.MovePrev(); }, 0, INT64_MIN, 15, false, true },
        { "back in", [](auto& t) { return t.GoTo(2); }, 1, 2, 12, false, false },
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.move(m_table), step.result) << step.what;
        EXPECT_EQ(m_table.Cursor(), step.cursor) << step.what;
        EXPECT_EQ(m_table.Value(), step.value) << step.what;
        EXPECT_EQ(m_table.IsEOF(), step.eof) << step.what;
        EXPECT_EQ(m_table.IsBOF(), step.bof) << step.what;
        // A move to nowhere leaves the cursor and what it decoded alone.
        bool unknownHow = std::string(step.what).starts_with("unknown");
        // A move to a target that is no record clears the flag, while an unknown `how` leaves it.
        // It is still true in those rows because "to index 5" succeeded just before them.
        EXPECT_EQ(m_table.IsDecoded(), step.result == 1 || unknownHow) << step.what;
    }
    // The last step went back in to record 2, so its text must have replaced the one decoded
    // earlier.
    EXPECT_EQ(m_table.ValueText(), u"t2");
}

TEST_P(RecordTableTest, ReadIntStaysInsideTheRecord)
{
    ASSERT_EQ(m_table.GoTo(3), 1);
    int32_t value = -1;
    EXPECT_EQ(m_table.ReadInt(0, value), 1);
    EXPECT_EQ(value, 13);
    // Offset 8 is the last one that fits, as 8 + 4 = 12 is the record size.
    EXPECT_EQ(m_table.ReadInt(8, value), 1);
    EXPECT_EQ(value, 2); // the text length
    // Offset 9 would need one byte past the record, and INT32_MAX + 4 does not fit in 32 bits, so
    // a check done in int could let it through. The value is reset each time to show that a
    // refused read leaves it alone.
    for (int offset : { 9, 12, -1, INT32_MIN, INT32_MAX }) {
        value = -1;
        EXPECT_EQ(m_table.ReadInt(offset, value), 0) << offset;
        EXPECT_EQ(value, -1) << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RecordTableTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InMemory" : "OnDemand"; });

// Records whose text addresses are written as they are, over the string
// file "ABCDEFGHIJ" (10 units).
TEST(RecordTableTextTest, TextsAreReadOnlyFromInsideTheStringFile)
{
    // Row i becomes record i. The two texts differ only where the capacity cuts: with capacity 4
    // the buffer gets 3 units and a terminator, while a string gets all 10.
    struct Case {
        uint32_t offset;
        uint32_t length;
        size_t capacity;
        int result;
        std::u16string text;      // in the caller buffer
        std::u16string wholeText; // in a string
    } cases[] = {
        { 0, 3, 16, 1, u"ABC", u"ABC" },
        { 7, 3, 16, 1, u"HIJ", u"HIJ" },              // ends at the end of the file
        { 8, 3, 16, 0, u"", u"" },                    // runs one unit past it
        { 10, 0, 16, 1, u"", u"" },                   // zero length at the end
        { 500, 0, 16, 1, u"", u"" },                  // zero length reads nothing at all
        { 11, 1, 16, 0, u"", u"" },                   // starts past the end
        { 0xFFFFFFFFu, 1, 16, 0, u"", u"" },          // twice the offset needs 33 bits
        { 0x80000000u, 0x80000000u, 16, 0, u"", u"" }, // the sum wraps to 0 in 32 bits
        { 0xFFFFFFF8u, 9, 16, 0, u"", u"" },          // the sum wraps to 1
        { 1, 0xFFFFFFFFu, 16, 0, u"", u"" },          // a length of -1
        { 0, 10, 4, 1, u"ABC", u"ABCDEFGHIJ" },       // cut to the capacity
        { 2, 2, 3, 1, u"CD", u"CD" },                 // fits exactly with its terminator
        { 0, 10, 1, 1, u"", u"ABCDEFGHIJ" },          // room for the terminator only
    };
    TempDir dir;
    std::vector<IndexRecord> records;
    for (const Case& c : cases)
        records.push_back({ int32_t { 0 }, IndexTextRef { c.offset, c.length } });
    IndexFileBytes files = BuildIndexFiles(records);
    const std::u16string letters = u"ABCDEFGHIJ";
    // Each letter becomes its low byte and a 0, which is UTF-16LE for these units: 20 bytes in
    // all. Offset 0 must be the letter A, so the rows rely on the string data being empty before
    // this loop.
    for (char16_t unit : letters)
        files.strings.insert(files.strings.end(), { static_cast<uint8_t>(unit), 0 });
    ASSERT_TRUE(WriteFileBytes(dir.Path() / "r.idx", files.records));
    ASSERT_TRUE(WriteFileBytes(dir.Path() / "r.dat", files.strings));
    CIndexFile recordFile;
    CIndexFile stringFile;
    ASSERT_EQ(recordFile.Open(dir.Path() / "r.idx", true), 1);
    ASSERT_EQ(stringFile.Open(dir.Path() / "r.dat", true), 1);
    CStrokeRecordTable table;
    ASSERT_NE(table.Open(&recordFile, &stringFile), 0);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length << " capacity " << c.capacity);
        // The move succeeds even when the text is refused; only IsDecodedWhole tells the
        // difference.
        ASSERT_EQ(table.GoTo(static_cast<int64_t>(i)), 1);
        EXPECT_EQ(table.ValueText(), c.wholeText);
        // Checked before the direct reads below, because a refusal there would clear it as well.
        EXPECT_EQ(table.IsDecodedWhole(), c.result == 1);

        // The four extra units are guards that must still hold '#' after the read.
        std::vector<char16_t> buffer(c.capacity + 4, u'#');
        EXPECT_EQ(table.ReadString(4, 8, buffer.data(), c.capacity), c.result);
        // Building the string from a bare pointer relies on the terminator, which must be there
        // after a refusal too.
        EXPECT_EQ(std::u16string(buffer.data()), c.text);
        for (size_t k = c.capacity; k < buffer.size(); ++k)
            EXPECT_EQ(buffer[k], u'#') << "written past the capacity at " << k;

        // Starting from "old" shows that a refusal empties the destination instead of keeping its
        // former text.
        std::u16string whole = u"old";
        EXPECT_EQ(table.ReadString(4, 8, whole), c.result);
        EXPECT_EQ(whole, c.wholeText);

        CTesString tes(u"old");
        EXPECT_EQ(table.ReadString(4, 8, tes), c.result);
        EXPECT_EQ(tes.Compare(c.wholeText.c_str()), 0);
    }

    // No capacity: nothing is written at all.
    ASSERT_EQ(table.GoTo(0), 1);
    char16_t untouched = u'#';
    EXPECT_EQ(table.ReadString(4, 8, &untouched, 0), 0);
    EXPECT_EQ(untouched, u'#');
    // Fields outside the record.
    std::u16string text;
    // The length field would start at byte 12, just past the record; in the next call the offset
    // field lies before it.
    EXPECT_EQ(table.ReadString(4, 12, text), 0);
    EXPECT_EQ(table.ReadString(-4, 8, text), 0);
}

TEST(RecordTableTextTest, MissingFilesGiveEmptyTablesAndRefusedTexts)
{
    TempDir dir;
    ASSERT_TRUE(WriteIndexFiles(dir.Path() / "r.idx", dir.Path() / "r.dat", { { int32_t { 7 }, std::u16string(u"x") } }));
    CIndexFile recordFile;
    CIndexFile closed;
    ASSERT_EQ(recordFile.Open(dir.Path() / "r.idx", true), 1);

    CStrokeRecordTable noStrings;
    ASSERT_NE(noStrings.Open(&recordFile, &closed), 0);
    // Decoding goes on past a refused text, so the move still counts as a success.
    ASSERT_EQ(noStrings.MoveFirst(), 1);
    EXPECT_EQ(noStrings.Value(), 7); // numbers still read
    EXPECT_EQ(noStrings.ValueText(), u"");
    EXPECT_FALSE(noStrings.IsDecodedWhole());

    // The cast gives both list elements one type; a plain nullptr would stop the list type from
    // being deduced.
    for (CIndexFile* records : { &closed, static_cast<CIndexFile*>(nullptr) }) {
        CStrokeRecordTable empty;
        ASSERT_NE(empty.Open(records, nullptr), 0);
        EXPECT_EQ(empty.RecordCount(), 0);
        // With no records the starting cursor 0 already equals the count.
        EXPECT_TRUE(empty.IsEOF());
        EXPECT_EQ(empty.MoveFirst(), 0);
        EXPECT_EQ(empty.MoveLast(), 0);
        // The last index of an empty table is 0 - 1 = -1, and it is stored although the move
        // fails. FindFirst must then bring the cursor from there to the end, or a loop on IsEOF
        // would not stop.
        EXPECT_EQ(empty.Cursor(), -1);
        EXPECT_EQ(empty.FindFirst(), 0);
        EXPECT_TRUE(empty.IsEOF());
    }
}

} // namespace
