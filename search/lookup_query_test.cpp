/*
 * Tests look-ups against files that the fixture writer creates in a temporary folder. The first
 * tests share a sample set: they check that writer and reader agree on names and layouts, that
 * each type finds its records, and that missing files affect their own types alone. The last test
 * writes its own small set to tell the ordered walk from the full search.
 */
#include "search/lookup_query.h"

#include "search/lookup_types.h"
#include "tools/fixtures/lookup_set_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::u16string>;

// The order is that of LookupKey's members: count, then radical or initial, then final. Stroke
// types leave out both texts.
LookupKey Key(int32_t value, std::u16string text = {}, std::u16string final = {})
{
    return { value, std::move(text), std::move(final) };
}

// An installation whose lookup files lie in "database/input", loaded as the
// reader names the folder, "Database\Input".
class LookupSetTest : public ::testing::Test {
protected:
    // Runs before each test with a new folder, so a test may rename or delete files without
    // disturbing the others.
    void SetUp() override
    {
        m_folder = m_dir.Path() / "database" / "input";
        ASSERT_TRUE(WriteLookupFileSet(m_folder, SampleLookupSet()));
    }

    TempDir m_dir;
    std::filesystem::path m_folder;
};

TEST_F(LookupSetTest, WriterAndReaderAgreeOnTheFilesOfEachType)
{
    for (int type = 1; type <= kLookupTypeCount; ++type) {
        std::optional<LookupType> info = FindLookupType(type);
        ASSERT_TRUE(info) << type;
        // Each type owns two files under one base name, ".idx" for its records and ".dat" for its
        // texts.
        EXPECT_EQ(IndexFileName(info->recordSlot), LookupTypeFileName(type) + ".idx") << type;
        EXPECT_EQ(IndexFileName(info->stringSlot), LookupTypeFileName(type) + ".dat") << type;
        EXPECT_EQ(info->orderedWalk, type == 21);
        RecordLayout layout = LookupRecordLayout(info->kind);
        int bytes = 0;
        // An Int field takes 4 bytes and any other kind 8; the sum must equal the record size, or
        // reader and writer would step through the file differently.
        for (RecordField field : layout.fields)
            bytes += field == RecordField::Int ? 4 : 8;
        EXPECT_EQ(bytes, layout.recordSize) << type;
    }
    // The numbers just outside the range on both sides, and a negative one.
    for (int type : { 0, 22, -1 })
        EXPECT_FALSE(FindLookupType(type)) << type;
    // Slots run from 0 to 41, two for each of the 21 types.
    EXPECT_EQ(IndexFileName(-1), nullptr);
    EXPECT_EQ(IndexFileName(42), nullptr);
}

TEST_F(LookupSetTest, AllFilesLoadAndEveryTypeFindsItsRecords)
{
    // File names are matched ignoring case too.
    std::filesystem::rename(m_folder / "authdyn.dat", m_folder / "AuthDyn.DAT");
    CIndexFileSet set;
    // The folder is named with a backslash and capitals although it lies on disk as
    // "database/input", so loading must bridge both differences.
    EXPECT_EQ(set.Load(m_dir.Path(), "Database\\Input"), 1);
    for (int slot = 0; slot < kIndexFileCount; ++slot)
        EXPECT_EQ(set.File(slot)->Mode(), IndexFileMode::InMemory) << IndexFileName(slot);
    EXPECT_EQ(set.File(42), nullptr);

    // The expected texts are compared in file order, so a changed order fails as well. Types 0 and
    // 22 must give an empty list rather than an error.
    struct Case {
        int type;
        LookupKey key;
        Texts expected;
    } cases[] = {
        { 1, Key(2), { u"二", u"人" } },
        { 2, Key(2, u"木"), { u"朱" } },
        { 3, Key(12), { u"無" } },
        { 4, Key(8, u"言"), { u"說" } },
        { 5, Key(4), { u"文心雕龍", u"孔子家語" } },
        { 6, Key(4, u"口"), { u"呂氏春秋" } },
        { 7, Key(7), { u"呂氏春秋" } },
        { 8, Key(2, u"口"), { u"史記" } },
        { 9, Key(0, u"l"), { u"呂氏春秋", u"論語" } },
        { 10, Key(0, u"l", u"ü"), { u"呂氏春秋" } },
        { 10, Key(0, u"N", u"ü"), { u"女誡" } },
        { 11, Key(0, u"ㄌ"), { u"呂氏春秋", u"論語" } },
        { 12, Key(0, u"ㄌ", u"ㄩ"), { u"呂氏春秋" } },
        { 13, Key(4), { u"孔丘", u"王充" } },
        { 14, Key(0, u"玉"), { u"王充" } },
        { 15, Key(7), { u"呂不韋" } },
        { 16, Key(1, u"子"), { u"孔丘" } },
        { 17, Key(0, u"L"), { u"呂不韋", u"老聃" } },
        { 18, Key(0, u"l", u"Ǚ"), { u"呂不韋" } },
        { 19, Key(0, u"ㄎ"), { u"孔丘" } },
        { 20, Key(0, u"ㄌ", u"ㄩ"), { u"呂不韋" } },
        { 21, Key(3), { u"王充", u"班固" } },
        { 21, Key(1), { u"孔丘", u"老聃" } },
        { 0, Key(1), {} },
        { 22, Key(1), {} },
    };
    // One loaded set serves all the cases, so a look-up must leave its files fit for the next one,
    // including a second look-up of the same type.
    for (const Case& c : cases)
        EXPECT_EQ(RunLookup(set, c.type, c.key), c.expected) << "type " << c.type;
}

TEST_F(LookupSetTest, AMissingFileFailsOnlyItsOwnLookups)
{
    std::filesystem::remove(m_folder / "bookpy.dat"); // texts of type 10
    std::filesystem::remove(m_folder / "hnradn.idx"); // records of type 1
    CIndexFileSet set;
    // Load reports 1 even with two files gone; which files are there shows in each slot's Mode.
    EXPECT_EQ(set.Load(m_dir.Path(), "Database\\Input"), 1);
    EXPECT_EQ(set.File(9)->Mode(), IndexFileMode::Closed);
    EXPECT_EQ(set.File(20)->Mode(), IndexFileMode::Closed);
    int open = 0;
    for (int slot = 0; slot < kIndexFileCount; ++slot)
        open += set.File(slot)->Mode() == IndexFileMode::InMemory;
    // 42 slots less the two removed files.
    EXPECT_EQ(open, 40);

    // Type 10 still has its records but lacks the texts, while type 1 below has texts but no
    // records. Either gap empties the result.
    EXPECT_EQ(RunLookup(set, 10, Key(0, u"l", u"ü")), Texts {});
    EXPECT_EQ(RunLookup(set, 10, Key(0, u"", u"")), Texts {}); // not even the empty key
    EXPECT_EQ(RunLookup(set, 1, Key(2)), Texts {});
    EXPECT_EQ(RunLookup(set, 9, Key(0, u"l")), (Texts { u"呂氏春秋", u"論語" }));
    EXPECT_EQ(RunLookup(set, 3, Key(12)), Texts { u"無" });

    // Loading again after the files came back opens them all.
    ASSERT_TRUE(WriteLookupFileSet(m_folder, SampleLookupSet()));
    // Loads into the set already in use, naming the folder with other capitals, a forward slash
    // and a separator at the end.
    set.Load(m_dir.Path(), "database/INPUT/");
    EXPECT_EQ(RunLookup(set, 1, Key(2)), (Texts { u"二", u"人" }));
}

TEST(LookupWalkTest, OrderedWalkStopsAtTheFirstValueAboveTheKey)
{
    TempDir dir;
    LookupSetDescription description;
    // Index 20 holds type 21, as the array counts from 0. The 5 after the 6 breaks the order,
    // which makes the two ways of searching give different results.
    description.types[20] = { { 5, { u"甲" } }, { 5, { u"乙" } }, { 6, { u"丙" } }, { 5, { u"丁" } }, { 7, { u"戊" } } };
    // Type 15 has the same record type, searched without the walk.
    description.types[14] = description.types[20];
    ASSERT_TRUE(WriteLookupFileSet(dir.Path(), description));
    CIndexFileSet set;
    set.Load(dir.Path());
    struct Case {
        int type;
        int32_t key;
        Texts expected;
    } cases[] = {
        { 21, 5, { u"甲", u"乙" } },
        { 21, 6, { u"丙" } },
        { 21, 7, { u"戊" } },
        { 21, 4, {} },
        { 21, 8, {} },
        { 15, 5, { u"甲", u"乙", u"丁" } },
    };
    // For key 5 the walk of type 21 ends at the 6 and misses the fourth record, while type 15
    // searches on and finds it. Keys 4 and 8 lie below and above all values and find nothing.
    for (const Case& c : cases)
        EXPECT_EQ(RunLookup(set, c.type, Key(c.key)), c.expected) << c.type << " " << c.key;
}

} // namespace
