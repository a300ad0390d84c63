/*
 * Tests the page-text decoder against tables and records made by the fixtures. Before each test
 * the fixture writes a table of three weight blocks to a temporary folder and points the decoder
 * at it. Records come from EncipherPageText, or from RecordUnder when a test needs weights or a
 * length that do not fit the page. Block 2 gives 'A' a one-bit code, so stream sizes can be worked
 * out by hand for the limits. The format keys are shared by the whole process, so they are reset
 * after each test.
 */
#include "search/record_decipher.h"

#include "common/format_keys.h"
#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/huffman_encoder.h"
#include "tools/fixtures/idea_encoder.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes shaped like page text: UTF-16 units of a few hundred characters,
// with small integers between them.
Bytes SampleText(size_t size, uint32_t seed)
{
    // The same seed gives the same bytes, so a test can rebuild its text.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        uint32_t r = random();
        // Odd bytes run from 0x4E to 0x75, like the high bytes of little-endian units; about a
        // third of the even ones are zero.
        bytes[i] = i % 2 ? static_cast<uint8_t>(0x4E + r % 40) : static_cast<uint8_t>(r % 3 ? r % 256 : 0);
    }
    return bytes;
}

// A block whose code of 'A' is one bit: 'A' outweighs all other values
// together.
FrequencyBlock OneBitForA()
{
    FrequencyBlock block;
    block.fill(1);
    // The other 255 values weigh 255 together, so the tree joins 'A' last, directly under the
    // root.
    block['A'] = 30000;
    return block;
}

// An enciphered record built here step by step, independently of
// EncipherPageText, from explicit weights.
Bytes RecordUnder(const FrequencyBlock& block, const Bytes& plain, uint32_t length)
{
    // The length written to the header is a separate argument, so it need not match the text. An
    // unencodable text makes value() throw.
    Bytes stream = HuffmanEncode(BlockWeights(block), plain).value();
    // Takes the schedule in force at this moment; a record decodes only while the same one is in
    // force.
    IdeaEncipher(CurrentFormatKeys().pageTextSchedule, stream);
    Bytes record(12 + stream.size(), 0xA5); // bytes 4..11 are not read
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(length >> (8 * i));
    std::copy(stream.begin(), stream.end(), record.begin() + 12);
    return record;
}

class RecordDecipherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_table = { WeightsFromSample(SampleText(5000, 1)), WeightsFromSample(SampleText(5000, 2)), OneBitForA() };
        // A fatal failure in SetUp keeps the test body from running without a table.
        ASSERT_TRUE(WriteFrequencyTable(TablePath(), m_table));
        m_decipher.SetFilePath(TablePath());
    }
    // Runs after a failed assertion too, so an override loaded by one test cannot reach the next.
    void TearDown() override { ResetFormatKeys(); }

    std::filesystem::path TablePath() const { return m_dir.Path() / "qvro.frq"; }

    TempDir m_dir;
    std::vector<FrequencyBlock> m_table;
    CRecordDecipher m_decipher;
};

TEST_F(RecordDecipherTest, EncipheredRecordsDecodeBackByteForByte)
{
    // Pages 3999 and 4000 lie on either side of the border between blocks 0 and 1, and 8001 falls
    // in block 2.
    struct Case {
        size_t size;
        uint32_t page;
    } cases[] = { { 1, 0 }, { 7, 12 }, { 64, 3999 }, { 333, 4000 }, { 4096, 5555 }, { 20000, 8001 } };
    for (const Case& c : cases) {
        Bytes plain = SampleText(c.size, static_cast<uint32_t>(c.size));
        Bytes record = EncipherPageText(plain, c.page, m_table).value();
        // The same encoding without the cipher, to compare the record with before and after
        // decoding.
        Bytes stream = HuffmanEncode(BlockWeights(m_table[c.page / 4000]), plain).value();
        ASSERT_EQ(record.size(), 12 + stream.size());
        // Whole 8-byte blocks were enciphered, a shorter tail was not.
        size_t whole = stream.size() / 8 * 8;
        // A stream of 21 bytes has 16 in whole blocks and a tail of 5. With no whole block both
        // ranges would be empty and therefore equal, so the inequality would fail.
        if (whole > 0) {
            EXPECT_NE(Bytes(record.begin() + 12, record.begin() + 12 + whole),
                      Bytes(stream.begin(), stream.begin() + whole));
        }
        EXPECT_EQ(Bytes(record.begin() + 12 + whole, record.end()), Bytes(stream.begin() + whole, stream.end()));

        std::optional<Bytes> decoded = m_decipher.Decode(c.page, record);
        ASSERT_TRUE(decoded) << c.size;
        EXPECT_EQ(*decoded, plain) << c.size;
        // The record was deciphered in place.
        EXPECT_EQ(Bytes(record.begin() + 12, record.end()), stream) << c.size;
    }
}

TEST_F(RecordDecipherTest, PageNumberChoosesTheBlockOfWeights)
{
    Bytes plain = SampleText(900, 77);
    struct Case {
        uint32_t page;
        size_t block;
    } cases[] = { { 0, 0 }, { 3999, 0 }, { 4000, 1 }, { 7999, 1 }, { 8000, 2 }, { 11999, 2 } };
    // Each of the 6 pages is tried with a record under each of the 3 blocks, 18 in all; only the
    // block that belongs to the page may give the text back.
    for (const Case& c : cases) {
        for (size_t block = 0; block < m_table.size(); ++block) {
            Bytes record = RecordUnder(m_table[block], plain, static_cast<uint32_t>(plain.size()));
            std::optional<Bytes> decoded = m_decipher.Decode(c.page, record);
            // Wrong weights may give other bytes or no result. An empty optional is unequal to the
            // text, so one comparison covers both.
            EXPECT_EQ(decoded == plain, block == c.block) << "page " << c.page << " block " << block;
        }
    }
    // The table has no block 3.
    Bytes record = EncipherPageText(plain, 8000, m_table).value();
    // Page 12000 needs block 3, at byte 1536, which is just where the file of three blocks ends.
    EXPECT_FALSE(m_decipher.Decode(12000, record));
}

TEST_F(RecordDecipherTest, WeightsAreReadFromTheBlockOffset)
{
    std::vector<FrequencyBlock> table(2);
    for (int i = 0; i < 256; ++i) {
        // -128 to 127 here and four-digit values in the next block, so a wrong offset, a swapped
        // byte pair or a lost sign shows up.
        table[0][i] = static_cast<int16_t>(i - 128);
        table[1][i] = static_cast<int16_t>(1000 + i);
    }
    table[1][255] = -32768;
    // Overwrites the fixture's table under the same path; no new SetFilePath is needed because
    // ReadWeights opens the file on each call.
    ASSERT_TRUE(WriteFrequencyTable(TablePath(), table));
    for (uint32_t block : { 0u, 1u }) {
        std::array<double, 256> weights;
        ASSERT_TRUE(m_decipher.ReadWeights(block, weights));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(weights[i], table[block][i]) << "block " << block << " value " << i;
    }
    std::array<double, 256> weights;
    // Two blocks are 1024 bytes, and block 2 would start right there.
    EXPECT_FALSE(m_decipher.ReadWeights(2, weights));
}

TEST_F(RecordDecipherTest, RefusedRecords)
{
    // 64 'A's are 64 bits: a stream of exactly 8 bytes.
    const Bytes as(64, 'A');
    const uint32_t page = 8000; // block 2
    const Bytes exact = RecordUnder(m_table[2], as, 64);
    ASSERT_EQ(exact.size(), 20u);

    // Takes the record by value, so `exact` stays intact for the other cases.
    auto withLength = [](Bytes record, uint32_t length) {
        for (int i = 0; i < 4; ++i)
            record[i] = static_cast<uint8_t>(length >> (8 * i));
        return record;
    };
    // Sizes of 1535 and 1024 bytes leave block 2 one byte short or wholly absent. The temporary
    // stream closes at the end of its statement, so the file is complete before Decode opens it.
    auto shortTable = [&](size_t bytes) {
        Bytes file = FrequencyTableBytes(m_table);
        file.resize(bytes);
        std::ofstream(TablePath(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    };

    // leftUnchanged separates refusals made from the size and length alone from those that come
    // after the stream has been deciphered in place.
    struct Case {
        const char* name;
        Bytes record;
        std::function<void()> prepare;
        bool leftUnchanged; // refused before deciphering
    } cases[] = {
        { "empty record", {}, nullptr, true },
        { "record of 11 bytes", Bytes(exact.begin(), exact.begin() + 11), nullptr, true },
        { "header only with a length", withLength(Bytes(exact.begin(), exact.begin() + 12), 1), nullptr, true },
        { "length one bit beyond the stream", withLength(exact, 65), nullptr, true },
        { "length far beyond the stream", withLength(exact, 0xFFFFFFFF), nullptr, true },
        { "stream cut short", Bytes(exact.begin(), exact.end() - 1), nullptr, true },
        { "bit stream runs out", [&] {
             // 'B' is a rare value in this block, with a code of several bits. The 16 bytes
             // announced therefore still pass the length check without the last stream byte, and
             // only the Huffman decoder finds bits missing.
             Bytes record = RecordUnder(m_table[2], Bytes(16, 'B'), 16);
             record.pop_back();
             return record;
         }(), nullptr, false },
        { "empty table path", exact, [&] { m_decipher.SetFilePath({}); }, false },
        { "missing table", exact, [&] { std::filesystem::remove(TablePath()); }, false },
        { "table ends inside the block", exact, [&] { shortTable(2 * 512 + 511); }, false },
        { "table ends before the block", exact, [&] { shortTable(2 * 512); }, false },
        { "weights that build no tree", exact,
          [&] {
              // Only block 2, the one page 8000 uses, is replaced.
              FrequencyBlock heavy;
              heavy.fill(30000);
              WriteFrequencyTable(TablePath(), { m_table[0], m_table[1], heavy });
          },
          false },
    };
    for (Case& c : cases) {
        // Restores table and path for each case, since an earlier prepare may have removed, cut or
        // replaced them.
        ASSERT_TRUE(WriteFrequencyTable(TablePath(), m_table));
        m_decipher.SetFilePath(TablePath());
        if (c.prepare)
            c.prepare();
        // Decode changes its argument, so c.record is kept aside for the comparison.
        Bytes record = c.record;
        EXPECT_FALSE(m_decipher.Decode(page, record)) << c.name;
        EXPECT_EQ(record == c.record, c.leftUnchanged) << c.name;
    }

    // The boundaries of those refusals decode.
    ASSERT_TRUE(WriteFrequencyTable(TablePath(), m_table));
    m_decipher.SetFilePath(TablePath());
    Bytes record = exact;
    // Length 64 equals the 64 bits of the stream: the largest length these 8 bytes allow.
    EXPECT_EQ(m_decipher.Decode(page, record), as);
}

TEST_F(RecordDecipherTest, DecodedLengthZeroGivesAnEmptyRecord)
{
    // No stream at all, a tail too short for a cipher block, and two whole blocks.
    for (size_t streamBytes : { 0, 5, 16 }) {
        Bytes record(12 + streamBytes, 0x5A);
        std::fill(record.begin(), record.begin() + 4, 0);
        std::optional<Bytes> decoded = m_decipher.Decode(0, record);
        ASSERT_TRUE(decoded) << streamBytes;
        EXPECT_TRUE(decoded->empty()) << streamBytes;
    }
    // The weights are read all the same.
    m_decipher.SetFilePath({});
    Bytes record(12, 0);
    EXPECT_FALSE(m_decipher.Decode(0, record));
}

TEST_F(RecordDecipherTest, LengthIsCappedAtTheLargestPage)
{
    // kMaxPageTextBytes 'A's fit an eighth of their size in bits.
    Bytes as(kMaxPageTextBytes, 'A');
    // 4194304 one-bit codes make a stream of 524288 bytes.
    Bytes record = RecordUnder(m_table[2], as, kMaxPageTextBytes);
    record.push_back(0); // room for more bits than the cap allows
    // Decoding would decipher `record` itself, which is needed again below with another length.
    Bytes copy = record;
    std::optional<Bytes> decoded = m_decipher.Decode(8000, copy);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), kMaxPageTextBytes);

    // With the added byte the stream offers 4194312 bits, enough for 4194305 codes, so only the
    // cap can refuse this length.
    uint32_t over = kMaxPageTextBytes + 1;
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(over >> (8 * i));
    copy = record;
    EXPECT_FALSE(m_decipher.Decode(8000, copy));
    // An unchanged copy shows that the refusal came before the deciphering.
    EXPECT_EQ(copy, record);
}

TEST_F(RecordDecipherTest, DecryptionFollowsTheScheduleInForce)
{
    Bytes plain = SampleText(500, 9);
    Bytes underDefault = EncipherPageText(plain, 0, m_table).value();

    IdeaSchedule other = ExpandIdeaKey({ 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888 });
    std::string hex;
    for (uint16_t subkey : other) {
        // Four hex digits and the terminating zero.
        char word[5];
        std::snprintf(word, sizeof word, "%04X", subkey);
        hex += word;
    }
    std::ofstream(m_dir.Path() / "qvro.keys") << "PageTextSchedule=" << hex << "\n";

    Bytes record = underDefault;
    // The cached schedule must be the default one before the switch; otherwise the later decodes
    // would not show that it gets replaced.
    ASSERT_EQ(m_decipher.Decode(0, record), plain); // derives under the default

    ASSERT_EQ(LoadFormatKeyOverrides(m_dir.Path() / "qvro.keys"), FormatKeysLoad::Loaded);
    Bytes underOther = EncipherPageText(plain, 0, m_table).value();
    EXPECT_NE(underOther, underDefault);
    record = underOther;
    EXPECT_EQ(m_decipher.Decode(0, record), plain);
    record = underDefault;
    // The old record must no longer decode, which rules out a cached default schedule.
    EXPECT_NE(m_decipher.Decode(0, record), plain);

    // Going back must derive the schedule once more; the cache now holds the other one.
    ResetFormatKeys();
    record = underDefault;
    EXPECT_EQ(m_decipher.Decode(0, record), plain);
}

} // namespace
