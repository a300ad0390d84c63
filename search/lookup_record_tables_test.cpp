/*
 * Runs the four keyed tables over small index files that KeyedFiles writes and opens for each
 * test. A case sets a key, then Matches opens the table and walks it from FindFirst through
 * FindNext until IsEOF. The value texts found must equal the expected list in content and order.
 */
#include "search/lookup_record_tables.h"

#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>


namespace {

using Texts = std::vector<std::u16string>;

// Opens a table over records written to a fresh pair of files.
class KeyedFiles {
public:
    explicit KeyedFiles(const std::vector<IndexRecord>& records)
    {
        // Both files must exist before either Open, so writing comes first.
        EXPECT_TRUE(WriteIndexFiles(m_dir.Path() / "k.idx", m_dir.Path() / "k.dat", records));
        EXPECT_EQ(m_records.Open(m_dir.Path() / "k.idx", true), 1);
        EXPECT_EQ(m_strings.Open(m_dir.Path() / "k.dat", true), 1);
    }

    // The value texts of every match, as a caller loops over them.
    template <class Table>
    Texts Matches(Table& table)
    {
        // Opening anew on every call lets one KeyedFiles serve many tables, and one table serve
        // several keys.
        EXPECT_NE(table.Open(&m_records, &m_strings), 0);
        Texts found;
        int result = table.FindFirst();
        // When nothing matches, the loop body is skipped and the check after it tests FindFirst's
        // own result; otherwise that check tests the last FindNext.
        while (!table.IsEOF()) {
            EXPECT_EQ(result, 1);
            found.push_back(table.ValueText());
            result = table.FindNext();
        }
        EXPECT_EQ(result, 0); // past the end, FindNext reports no match
        return found;
    }

private:
    // Members are destroyed in reverse order, so both index files go before the directory they
    // were opened from.
    TempDir m_dir;
    CIndexFile m_records;
    CIndexFile m_strings;
};

TEST(KeyedRecordTableTest, StrokeTablesMatchTheValue)
{
    // The two 3s are separated by a 5, so finding both shows that the walk goes on past a larger
    // value.
    KeyedFiles files({ { int32_t { 3 }, std::u16string(u"三") },
                       { int32_t { 5 }, std::u16string(u"五") },
                       { int32_t { 3 }, std::u16string(u"川") },
                       { int32_t { -1 }, std::u16string(u"負") } });
    struct Case {
        int32_t key;
        Texts expected;
    } cases[] = { { 3, { u"三", u"川" } }, { 5, { u"五" } }, { -1, { u"負" } }, { 4, {} }, { 0, {} } };
    for (const Case& c : cases) {
        CStrokeRecordTable table;
        table.SetKey(c.key);
        EXPECT_EQ(files.Matches(table), c.expected) << c.key;
    }
}

TEST(KeyedRecordTableTest, StrokeRadicalTablesMatchValueAndRadicalIgnoringCase)
{
    // Four records have the value 2, so only the radical tells them apart; 木 occurs under both 2
    // and 3, so there only the value does.
    KeyedFiles files({ { int32_t { 2 }, std::u16string(u"木"), std::u16string(u"朱") },
                       { int32_t { 3 }, std::u16string(u"木"), std::u16string(u"李") },
                       { int32_t { 2 }, std::u16string(u"Ｍ"), std::u16string(u"全角") },
                       { int32_t { 2 }, std::u16string(u"m"), std::u16string(u"半角") },
                       { int32_t { 2 }, std::u16string(u"Ǖ"), std::u16string(u"聲") } });
    struct Case {
        int32_t value;
        std::u16string radical;
        Texts expected;
    } cases[] = {
        { 2, u"木", { u"朱" } },
        { 3, u"木", { u"李" } },
        { 2, u"ｍ", { u"全角" } }, // fullwidth letters by their own lower case, not ASCII's
        { 2, u"M", { u"半角" } },
        { 2, u"ǖ", { u"聲" } },
        { 4, u"木", {} },
        { 2, u"", {} },
    };
    for (const Case& c : cases) {
        CStrokeRadicalRecordTable table;
        table.SetKey(c.value, c.radical);
        EXPECT_EQ(files.Matches(table), c.expected) << c.value;
    }
}

TEST(KeyedRecordTableTest, ShengTablesMatchTheInitialIgnoringCase)
{
    // Once case is ignored, the first three initials differ only in the vowel: ü, u and ǚ. A key
    // for one must not bring in the other two.
    KeyedFiles files({ { std::u16string(u"Lü"), std::u16string(u"呂") },
                       { std::u16string(u"LU"), std::u16string(u"盧") },
                       { std::u16string(u"lǚ"), std::u16string(u"旅") },
                       { std::u16string(u"ZH"), std::u16string(u"張") },
                       { std::u16string(u"ㄌ"), std::u16string(u"注音") } });
    struct Case {
        std::u16string sheng;
        Texts expected;
    } cases[] = {
        { u"LÜ", { u"呂" } },       // ü is no u, and no ǚ
        { u"lu", { u"盧" } },
        { u"LǙ", { u"旅" } },
        { u"zh", { u"張" } },
        { u"ㄌ", { u"注音" } },
        { u"l", {} },              // whole texts only, no prefix
        { u"", {} },
    };
    for (const Case& c : cases) {
        CShengRecordTable table;
        table.SetKey(c.sheng);
        EXPECT_EQ(files.Matches(table), c.expected);
    }
}

TEST(KeyedRecordTableTest, ShengYunTablesMatchInitialAndFinalIgnoringCase)
{
    // The first and third records have the same key texts apart from case, so l with ü returns
    // both, in file order. The second shares their final and the fourth their initial, so
    // comparing one text alone would return too many.
    KeyedFiles files({ { std::u16string(u"L"), std::u16string(u"Ü"), std::u16string(u"呂氏春秋") },
                       { std::u16string(u"N"), std::u16string(u"ü"), std::u16string(u"女誡") },
                       { std::u16string(u"l"), std::u16string(u"ü"), std::u16string(u"律") },
                       { std::u16string(u"L"), std::u16string(u"u"), std::u16string(u"路") },
                       { std::u16string(u"L"), std::u16string(u"UN"), std::u16string(u"論語") } });
    struct Case {
        std::u16string sheng;
        std::u16string yun;
        Texts expected;
    } cases[] = {
        { u"l", u"ü", { u"呂氏春秋", u"律" } },
        { u"L", u"Ü", { u"呂氏春秋", u"律" } },
        { u"n", u"Ü", { u"女誡" } },
        { u"L", u"U", { u"路" } },
        { u"l", u"un", { u"論語" } },
        { u"ü", u"l", {} }, // each text against its own field
        { u"L", u"", {} },
    };
    for (const Case& c : cases) {
        CShengYunRecordTable table;
        table.SetKey(c.sheng, c.yun);
        EXPECT_EQ(files.Matches(table), c.expected);
    }
}

// A record whose key text cannot be read never matches, even an empty key.
TEST(KeyedRecordTableTest, RecordsWithRefusedTextsDoNotMatch)
{
    // In the third record the key text x is readable and only the value text is refused. Searching
    // for x must still find nothing, so one unreadable text rules out the whole record.
    KeyedFiles files({ { IndexTextRef { 900, 2 }, std::u16string(u"壞") },
                       { std::u16string(u""), std::u16string(u"空") },
                       { std::u16string(u"x"), IndexTextRef { 0, 0xFFFF } } });
    CShengRecordTable table;
    table.SetKey(u"");
    EXPECT_EQ(files.Matches(table), Texts { u"空" });
    table.SetKey(u"x");
    EXPECT_EQ(files.Matches(table), Texts {});
}

} // namespace
