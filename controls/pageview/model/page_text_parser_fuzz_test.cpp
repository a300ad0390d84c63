/*
 * Feeds randomly damaged copies of a sample page to two parsers, one for the screen style and one
 * for print, and works with each page that still parses: it is drawn, asked for characters at
 * random points, corrected and selected whole. Both parsers live through the entire loop, so each
 * Parse also has to replace whatever the page before it left behind. A refused page must leave no
 * characters and no pictures.
 */
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_test_support.h"
#include "controls/pageview/model/page_text_parser.h"

#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

TEST(PageTextParserFuzzSmoke, MutatedPagesParseDrawAndAnswerInBothStyles)
{
    const std::vector<uint8_t> seed = page_test::SampleTextPage();
    std::mt19937 random(20240611);
    CPageRenderSettings settings;
    settings.SetPattern(3);
    settings.SetBookName(u"史記");
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(160, 120, 1, 32, nullptr));
    CPageTextParser screen(PageStyle::Screen);
    CPageTextParser print(PageStyle::Print);
    const std::vector<HitRange> hits = { { 0, 2, 3 }, { 0, 0, 0 }, { 0, 40, 0xFFFFFFFF } };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int parsed = 0;
    int runs = 0;
    for (; runs < 100000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        std::vector<uint8_t> bytes = seed;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m)
            MutateBytes(bytes, random);
        // Three times out of four the size field in bytes 4 to 7 is set to the length minus 32.
        // Otherwise a mutation that changes the length would fail the size check and the blocks
        // would not be read.
        if (bytes.size() >= 32 && random() % 4 != 0) {
            const uint32_t blockBytes = static_cast<uint32_t>(bytes.size() - 32);
            for (int i = 0; i < 4; ++i)
                bytes[4 + i] = static_cast<uint8_t>(blockBytes >> (8 * i));
        }
        CPageTextParser& parser = runs % 2 ? print : screen;
        // The upper half counts the three ranges; the lower half is 0, 1 or 2, so small-text
        // numbers, main-text numbers and the value that marks nothing all come up.
        parser.SetHits(hits, 3u << 16 | (random() % 3));
        if (!parser.Parse(bytes.data(), bytes.size())) {
            ASSERT_TRUE(parser.Chars().Items().empty());
            ASSERT_TRUE(parser.Glyphs().Pictures().empty());
            continue;
        }
        ++parsed;
        parser.Draw(*dc, { 0, 0, 160, 120 }, settings);
        for (int i = 0; i < 8; ++i) {
            const plat::Point p { static_cast<int>(random() % 200) - 20, static_cast<int>(random() % 160) - 20 };
            if (std::optional<PageCellInfo> info = parser.CellInfo(p)) {
                const PageCell cell = *parser.Grid().PointToCell(p);
                ASSERT_LT(cell.row, parser.Grid().Rows());
                ASSERT_LT(cell.column, parser.Grid().Columns());
            }
            parser.ReplaceCharacter(*dc, static_cast<int>(random() % 128), static_cast<int>(random() % 256), i % 2,
                u'正', settings);
        }
        parser.SelectAll();
        ASSERT_LE(parser.Chars().SelectedText().size(), 3 * parser.Chars().Items().size());
    }
    EXPECT_GT(parsed, 0);
    EXPECT_LT(parsed, runs);
}

} // namespace
