/*
 * Checks the variant table against files made by the fixture writer or from raw bytes. The fixture
 * writes a file into a temporary folder, a fresh table loads it, and the result is compared entry
 * by entry or through look-ups. Further tests cover the format keys, the size limits and failed
 * loads, and a seeded loop feeds in damaged files. Writer and loader share the format keys in
 * force, so a test that changes them affects both.
 */
#include "search/char_trans_table.h"

#include "common/format_keys.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/variant_table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>

namespace {

// The temporary stream closes at the end of its statement, so the file is complete before a caller
// loads it; truncation drops the longer content of an earlier write.
void PutBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CharTransTableTest : public ::testing::Test {
protected:
    // The format keys outlive a test, so overrides loaded by one would otherwise still be in force
    // for the next.
    void TearDown() override { ResetFormatKeys(); }

    std::filesystem::path Write(const std::vector<VariantTableEntry>& entries, const char* name = "HzTrans.txt")
    {
        std::filesystem::path path = m_dir.Path() / name;
        EXPECT_TRUE(WriteVariantTable(path, entries));
        return path;
    }

    std::filesystem::path WriteBytes(const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path path = m_dir.Path() / "raw.txt";
        PutBytes(path, bytes);
        return path;
    }

    // Converts the writer's entries to the loader's type without sorting them, so the caller
    // passes them in the order expected from the file.
    static std::vector<CharTransEntry> AsLoaded(const std::vector<VariantTableEntry>& entries)
    {
        std::vector<CharTransEntry> loaded;
        for (const VariantTableEntry& e : entries)
            loaded.push_back({e.character, e.variant, e.mask});
        return loaded;
    }

    TempDir m_dir;
};

TEST_F(CharTransTableTest, WrittenTableLoadsBackEntryForEntry)
{
    std::mt19937 random(107);
    std::vector<VariantTableEntry> entries;
    // The step of 1 to 40 leaves gaps between characters. The size is tested only between
    // characters, so the loop can end with up to 3003 entries: 2999 plus a last character with
    // four variants.
    for (char16_t c = 0x3400; entries.size() < 3000; c = static_cast<char16_t>(c + 1 + random() % 40)) {
        int variants = 1 + random() % 4;
        for (int v = 0; v < variants; ++v)
            entries.push_back({c, static_cast<char16_t>(random()), static_cast<uint32_t>(random())});
    }
    entries.push_back({0x0000, 0xFFFF, 0xFFFFFFFF}); // sorts to the front
    entries.push_back({0xFFFF, 0x0000, 0});

    std::vector<uint8_t> bytes = VariantTableBytes(entries);
    ASSERT_EQ(bytes.size(), entries.size() * kCharTransEntryBytes);
    CCharTransTable table;
    ASSERT_EQ(table.Load(WriteBytes(bytes)), 1);

    // The writer is given the entries out of order and has to sort them. The stable sort here
    // keeps the variants of one character in the order they were added, which is the order the
    // table must offer them in.
    std::vector<VariantTableEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.character < b.character; });
    EXPECT_EQ(std::vector<CharTransEntry>(table.Entries().begin(), table.Entries().end()), AsLoaded(sorted));

    // The words are stored scrambled, the masks as they are.
    int plainWords = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The top byte is widened to unsigned before the shift, because a value of 0x80 or more
        // shifted by 24 would reach the sign bit of an int.
        uint32_t stored = bytes[8 * i] | bytes[8 * i + 1] << 8 | bytes[8 * i + 2] << 16
            | static_cast<uint32_t>(bytes[8 * i + 3]) << 24;
        plainWords += stored == (sorted[i].character | static_cast<uint32_t>(sorted[i].variant) << 16);
        EXPECT_EQ(bytes[8 * i + 4], static_cast<uint8_t>(sorted[i].mask));
    }
    // A scrambled word can equal its plain form by chance, so up to two such words are accepted
    // instead of none.
    EXPECT_LT(plainWords, 3);
}

// Loader and writer take the scrambling from the format keys in force.
TEST_F(CharTransTableTest, ScramblingFollowsTheFormatKeys)
{
    std::ofstream(m_dir.Path() / "qvro.keys") << "VariantTableXor=00112233445566778899AABBCCDDEEFF\n"
                                                 "VariantTableRotation=03050709\n";
    ASSERT_EQ(LoadFormatKeyOverrides(m_dir.Path() / "qvro.keys"), FormatKeysLoad::Loaded);
    const std::vector<VariantTableEntry> entries = {{0x4E7E, 0x4E7F, 1}, {0x6AA2, 0x68C0, 3}};
    std::filesystem::path path = Write(entries);

    CCharTransTable table;
    ASSERT_EQ(table.Load(path), 1);
    EXPECT_EQ(std::vector<CharTransEntry>(table.Entries().begin(), table.Entries().end()), AsLoaded(entries));

    // Under the default keys the same file still loads with result 1 but gives other entries: the
    // loader cannot tell that a file was written with different keys.
    ResetFormatKeys();
    ASSERT_EQ(table.Load(path), 1);
    EXPECT_NE(std::vector<CharTransEntry>(table.Entries().begin(), table.Entries().end()), AsLoaded(entries));

    // Runs under the default keys again and shows that Descramble undoes ScrambleVariantWord, with
    // the low half carried in the character and the high half in the variant.
    for (uint32_t word : {0u, 1u, 0x80000000u, 0x12345678u, 0xFFFFFFFFu}) {
        CharTransEntry entry{static_cast<char16_t>(ScrambleVariantWord(word)),
                             static_cast<char16_t>(ScrambleVariantWord(word) >> 16), 0};
        CCharTransTable::Descramble(entry);
        EXPECT_EQ(entry.character | static_cast<uint32_t>(entry.variant) << 16, word);
    }
}

// One look-up in kTable with its expected outcome. The variants are those written to the output,
// also when the result is 0.
struct LookUp {
    const char* name;
    uint32_t options;
    char16_t character;
    int capacity;
    int result;
    std::u16string variants;
};

// A character at each end of the table, one with three variants under the
// masks 1, 2 and 4, one with many, and gaps between them.
const std::vector<VariantTableEntry> kTable = {
    {0x0041, u'a', 1},
    {0x4E00, u'1', 1}, {0x4E00, u'2', 2}, {0x4E00, u'4', 4},
    {0x5000, u'x', 8},
    {0x6000, u'A', 1}, {0x6000, u'B', 1}, {0x6000, u'C', 1}, {0x6000, u'D', 1}, {0x6000, u'E', 1},
    {0x6000, u'F', 1}, {0x6000, u'G', 1}, {0x6000, u'H', 1}, {0x6000, u'I', 1}, {0x6000, u'J', 1},
    {0xFFFE, u'z', 0x80000000},
};

class CharTransLookUpTest : public CharTransTableTest, public ::testing::WithParamInterface<LookUp> {};

TEST_P(CharTransLookUpTest, FindsTheVariantsThatShareABit)
{
    const LookUp& c = GetParam();
    CCharTransTable table;
    ASSERT_EQ(table.Load(Write(kTable)), 1);
    // Exactly `capacity` units on the heap, so that a write past them shows.
    auto output = std::make_unique<char16_t[]>(static_cast<size_t>(std::max(c.capacity, 1)));
    // Starts at -1 so that a look-up which leaves `found` unset fails the comparison below.
    int found = -1;
    EXPECT_EQ(table.GetVariants(c.options, c.character, output.get(), c.capacity, found), c.result);
    EXPECT_EQ(std::u16string(output.get(), static_cast<size_t>(std::max(found, 0))), c.variants);
}

// With options 3, the masks 1 and 2 share a bit and 4 does not, so 0x4E00 gives "12". With
// capacity 1 the first is written and the second match returns 0. Capacity 0 fails only if
// something matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharTransLookUpTest,
    ::testing::Values(
        LookUp{"OptionsZeroMatchNothing", 0, 0x4E00, 8, 1, u""},
        LookUp{"MaskThreeTakesTwoOfThree", 3, 0x4E00, 8, 1, u"12"},
        LookUp{"MaskFourTakesTheLast", 4, 0x4E00, 8, 1, u"4"},
        LookUp{"AllOptionsInFileOrder", 127, 0x4E00, 8, 1, u"124"},
        LookUp{"CapacityOneWithTwoMatchingFails", 3, 0x4E00, 1, 0, u"1"},
        LookUp{"CapacityExactlyEnough", 3, 0x4E00, 2, 1, u"12"},
        LookUp{"CapacityZeroWithOneMatchingFails", 8, 0x5000, 0, 0, u""},
        LookUp{"CapacityZeroWithNoneMatching", 1, 0x5000, 0, 1, u""},
        LookUp{"NoEntryMatchesTheOptions", 2, 0x5000, 8, 1, u""},
        LookUp{"FirstCharacterOfTheTable", 1, 0x0041, 8, 1, u"a"},
        LookUp{"LastCharacterOfTheTable", 0x80000000, 0xFFFE, 8, 1, u"z"},
        LookUp{"ManyVariantsFromTheFirstOn", 1, 0x6000, 16, 1, u"ABCDEFGHIJ"},
        LookUp{"ManyVariantsPastTheCapacity", 1, 0x6000, 9, 0, u"ABCDEFGHI"},
        LookUp{"AbsentBeforeTheFirst", 127, 0x0040, 8, 1, u""},
        LookUp{"AbsentBetween", 127, 0x4E01, 8, 1, u""},
        LookUp{"AbsentAfterTheLast", 127, 0xFFFF, 8, 1, u""}),
    [](const ::testing::TestParamInfo<LookUp>& info) { return std::string(info.param.name); });

TEST_F(CharTransTableTest, EmptyPathGivesAnEmptyTable)
{
    CCharTransTable table;
    // Filled first, so that the count of 0 below shows that the empty path cleared the table.
    ASSERT_EQ(table.Load(Write(kTable)), 1);
    EXPECT_EQ(table.Load({}), 1);
    EXPECT_EQ(table.GetEntryCount(), 0);
    char16_t output[4];
    int found = -1;
    EXPECT_EQ(table.GetVariants(127, 0x4E00, output, 4, found), 1);
    EXPECT_EQ(found, 0);
}

TEST_F(CharTransTableTest, TrailingPartialEntryIsIgnored)
{
    std::vector<uint8_t> bytes = VariantTableBytes({{0x4E00, u'1', 1}, {0x4E01, u'2', 1}});
    // Tries each possible remainder: two entries take 16 bytes, and lengths of 17 to 23 divided by
    // 8 still give 2.
    for (size_t extra = 1; extra < kCharTransEntryBytes; ++extra) {
        std::vector<uint8_t> file = bytes;
        file.resize(bytes.size() + extra, 0xA5);
        CCharTransTable table;
        ASSERT_EQ(table.Load(WriteBytes(file)), 1) << extra;
        ASSERT_EQ(table.GetEntryCount(), 2) << extra;
        EXPECT_EQ(table.Entries()[1], (CharTransEntry{0x4E01, u'2', 1})) << extra;
    }
    CCharTransTable table;
    EXPECT_EQ(table.Load(WriteBytes({1, 2, 3})), 1);
    EXPECT_EQ(table.GetEntryCount(), 0);
}

TEST_F(CharTransTableTest, UnreadableOrOversizedFilesFailAndKeepTheTable)
{
    CCharTransTable table;
    ASSERT_EQ(table.Load(Write(kTable)), 1);
    EXPECT_EQ(table.Load(m_dir.Path() / "absent.txt"), 0);
    EXPECT_EQ(table.Load(m_dir.Path()), 0); // a folder
    EXPECT_EQ(table.GetEntryCount(), static_cast<int>(kTable.size()));

    // Exactly at the limit: 1048576 entries of 8 bytes, which must still load.
    std::vector<uint8_t> largest(kMaxCharTransEntries * kCharTransEntryBytes);
    ASSERT_EQ(table.Load(WriteBytes(largest)), 1);
    EXPECT_EQ(table.GetEntryCount(), static_cast<int>(kMaxCharTransEntries));
    // Goes back to the small table of 16 entries, so that the count after the refused load tells a
    // kept table from a replaced one.
    ASSERT_EQ(table.Load(Write(kTable)), 1);
    largest.resize(largest.size() + kCharTransEntryBytes);
    EXPECT_EQ(table.Load(WriteBytes(largest)), 0);
    EXPECT_EQ(table.GetEntryCount(), static_cast<int>(kTable.size()));
}

// Damaged tables (random bytes, changed bits and numbers, cut or grown
// lengths, unsorted entries) must load and answer look-ups inside their arrays.
TEST(CharTransTableFuzzSmoke, MutatedTables)
{
    TempDir dir;
    // The fixed seed repeats the same sequence of damage on each run with the same library.
    std::mt19937 random(2107);
    std::vector<uint8_t> valid = VariantTableBytes(kTable);
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bytes;
        // One round in three uses up to 399 random bytes; the others apply one to six changes to a
        // valid table, which keeps more of its structure.
        if (round % 3 == 0) {
            bytes.resize(random() % 400);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
        } else {
            bytes = valid;
            for (int changes = 1 + random() % 6; changes > 0; --changes)
                MutateBytes(bytes, random);
        }
        std::filesystem::path path = dir.Path() / "fuzz.txt";
        PutBytes(path, bytes);

        CCharTransTable table;
        // Damage to the content is no reason for Load to fail, since it checks only that the file
        // can be read and its size.
        ASSERT_EQ(table.Load(path), 1);
        ASSERT_EQ(table.GetEntryCount(), static_cast<int>(bytes.size() / kCharTransEntryBytes));
        for (int look = 0; look < 200; ++look) {
            int capacity = static_cast<int>(random() % 4);
            auto output = std::make_unique<char16_t[]>(static_cast<size_t>(std::max(capacity, 1)));
            // Odd look-ups take a character from the table when it has entries, so that the
            // matching loop is reached; purely random characters would mostly miss.
            char16_t character = look % 2 && table.GetEntryCount() > 0
                ? table.Entries()[random() % table.GetEntryCount()].character
                : static_cast<char16_t>(random());
            int found = -1;
            int result = table.GetVariants(static_cast<uint32_t>(random()), character, output.get(), capacity, found);
            ASSERT_GE(found, 0);
            ASSERT_LE(found, capacity);
            ASSERT_TRUE(result == 0 || result == 1);
        }
    }
}

} // namespace
