/*
 * Enciphers a small known record and checks that the decoder restores it, page by page, and
 * refuses damaged input. The fixture writes a frequency table of three blocks to a temporary
 * folder and points the decoder at it; the same table in memory serves the enciphering, so both
 * sides use equal weights.
 */
#include "controls/pageview/model/page_text_decoder.h"

#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

class PageTextDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordHeaderFields header;
        header.columns = 4;
        header.rows = 8;
        m_plain = PageTextRecordWriter(header).AddRuns({ { 0, 0, 3, u"天地玄黃" }, { 1, 2, 3, u"宇宙洪荒" } }).Build();
        // Three blocks of different weights: a record decodes only with the
        // block of its own page.
        FrequencyBlock flat;
        flat.fill(1);
        FrequencyBlock skewed = flat;
        // One heavy weight is enough to make this block differ from the flat one, so that choosing
        // the wrong block shows up in the result.
        skewed[0] = 20000;
        m_table = { WeightsFromSample(m_plain), flat, skewed };
        m_path = m_dir.Path() / "qvro.frq";
        ASSERT_TRUE(WriteFrequencyTable(m_path, m_table));
        m_decoder.SetPath(m_path);
    }

    Bytes Enciphered(uint32_t page) const { return EncipherPageText(m_plain, page, m_table).value(); }

    TempDir m_dir;
    Bytes m_plain;
    std::vector<FrequencyBlock> m_table;
    std::filesystem::path m_path;
    CPageTextDecoder m_decoder;
};

TEST_F(PageTextDecoderTest, DecodesWithTheBlockOfThePageAndLeavesTheHostDataAlone)
{
    // The first and last page of each block: a block serves 4000 pages, so 3999 still uses block 0
    // and 4000 already block 1.
    for (uint32_t page : { 0u, 3999u, 4000u, 7999u, 8000u, 11999u }) {
        SCOPED_TRACE(page);
        const Bytes data = Enciphered(page);
        const Bytes before = data;
        std::optional<Bytes> first = m_decoder.Decode(page, data.data(), data.size());
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, m_plain);
        EXPECT_EQ(data, before);
        // A second load of the same data shows the same page.
        EXPECT_EQ(m_decoder.Decode(page, data.data(), data.size()), first);
    }
}

TEST_F(PageTextDecoderTest, PagesOfAnotherBlockDoNotDecodeAlike)
{
    // Page 7999 is in block 1 (byte 512), page 8000 in block 2 (byte 1024).
    const Bytes data = Enciphered(7999);
    EXPECT_EQ(m_decoder.Decode(7999, data.data(), data.size()), m_plain);
    // Holds both when decoding fails and when it yields other bytes, as an empty optional also
    // differs from the plain record.
    EXPECT_NE(m_decoder.Decode(8000, data.data(), data.size()), m_plain);
}

TEST_F(PageTextDecoderTest, Failures)
{
    const Bytes good = Enciphered(1);
    // Overwrites the first four bytes, the announced length, with the low byte first, and leaves
    // the rest of the good data as it was.
    auto withLength = [&](uint32_t length) {
        Bytes data = good;
        for (int i = 0; i < 4; ++i)
            data[i] = static_cast<uint8_t>(length >> (8 * i));
        return data;
    };
    // The stream length case announces one more than the number of bits after the 12-byte header:
    // for 100 bytes of data, 88 * 8 + 1 = 705. Page 12000 is the first one past three blocks of
    // 4000.
    struct Case {
        const char* name;
        Bytes data;
        uint32_t page;
    } const cases[] = {
        { "shorter than its header", Bytes(good.begin(), good.begin() + 11), 1 },
        { "no data", {}, 1 },
        { "a length above the cap", withLength(kMaxPageTextBytes + 1), 1 },
        { "a length the stream cannot hold", withLength(static_cast<uint32_t>((good.size() - 12) * 8 + 1)), 1 },
        { "a page past the end of the frequency table", good, 12000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_decoder.Decode(c.page, c.data.data(), c.data.size()).has_value());
    }
    // The count of 100 is above the header size, so it is the null pointer that has to be refused
    // here.
    EXPECT_FALSE(m_decoder.Decode(1, nullptr, 100).has_value());
    CPageTextDecoder noTable;
    EXPECT_FALSE(noTable.Decode(1, good.data(), good.size()).has_value());
}

} // namespace
