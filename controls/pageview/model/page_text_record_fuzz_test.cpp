/*
 * Reads randomly damaged copies of one valid record and checks what callers build on: an accepted
 * record keeps its runs and glyphs inside the grid and its glyphs within the limit, and a refused
 * one holds neither.
 */
#include "controls/pageview/model/page_text_record.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

// A valid page that reaches many branches of the reader: a raised frame, a run with a placeholder,
// a half given and then carried over, a missing character, a block of unknown type, a Group 4
// picture over four cells and an uncompressed one in a left half.
std::vector<uint8_t> SeedPage()
{
    BilevelImage picture(16, 16);
    picture.FillRun(4, 2, 14, false);
    RecordHeaderFields header;
    header.layoutWord = 0x02;
    header.columns = 8;
    header.rows = 12;
    header.raisedTopRow = 2;
    header.mainBase = 9u << 16;
    return PageTextRecordWriter(header)
        .AddRuns({ { 0, 2, 3, u"天地 玄黃" }, { 1, 0, 0x11, u"宇宙" }, { 1, 2, 1, u"洪" }, { 2, 4, 0x21, u"\uFF1F" } })
        .AddBlock(9, { 1, 2, 3, 4 })
        .AddGlyphs({ { 3, 1, 4, 2, 0, WriteGroup4Tiff(picture) },
                     { 5, 5, 5, 5, 1, WriteUncompressedTiff(picture, { TiffByteOrder::Big, 4, 1, 1 }) } })
        .AddRuns({ { 7, 11, 3, u"日" } })
        .Build();
}

TEST(PageTextRecordFuzzSmoke, MutatedRecordsNeverBreakTheReader)
{
    const std::vector<uint8_t> seed = SeedPage();
    std::mt19937 random(19700101);
    // The loop stops after three seconds or a million records, whichever comes first, so the
    // number of runs depends on the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int accepted = 0;
    int runs = 0;
    for (; runs < 1000000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        std::vector<uint8_t> bytes = seed;
        int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m)
            MutateBytes(bytes, random);
        // Most of the time keep blockBytes in step, so that the blocks are read.
        if (bytes.size() >= 32 && random() % 4 != 0) {
            uint32_t blockBytes = static_cast<uint32_t>(bytes.size() - 32);
            for (int i = 0; i < 4; ++i)
                bytes[4 + i] = static_cast<uint8_t>(blockBytes >> (8 * i));
        }
        PageTextRecord record;
        if (ReadPageTextRecord(bytes.data(), bytes.size(), record) == PageTextStatus::Ok) {
            ++accepted;
            ASSERT_LE(record.glyphs.size(), kMaxPageGlyphs);
            for (const PageTextRun& run : record.runs) {
                ASSERT_LT(run.column, record.columns);
                for (const PageTextChar& c : run.chars)
                    ASSERT_LT(c.row, record.rows);
            }
            for (const PageTextGlyph& glyph : record.glyphs) {
                // Columns count from the right, so the start column, the left edge, has the higher
                // number.
                ASSERT_LE(glyph.endColumn, glyph.startColumn);
                ASSERT_LT(glyph.startColumn, record.columns);
                ASSERT_LE(glyph.startRow, glyph.endRow);
                ASSERT_LT(glyph.endRow, record.rows);
                ASSERT_TRUE(glyph.picture.HasImage());
            }
            // Holds for the picture layout too, with one row and top row 0.
            ASSERT_LT(record.raisedTopRow, record.rows);
        } else {
            ASSERT_TRUE(record.runs.empty());
            ASSERT_TRUE(record.glyphs.empty());
        }
    }
    // Both outcomes must occur, or one branch above was not tested at all.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, runs);
}

} // namespace
