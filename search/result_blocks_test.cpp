#include "search/result_blocks.h"

#include "common/little_endian.h"

#include <gtest/gtest.h>

namespace {

const std::vector<FullTextHit> kFullText = {
    { 11, 4811, u"\u5B78\u800C\u6642\u7FD2\u4E4B", 4800, u"\u8AD6\u8A9E" },
    { 12, 0, u"no link", 0, u"" }, // page 0: shown without a link
    { 13, 39999999, u"", 7, u"\u53F2\u8A18" },
};

const std::vector<BookAuthorHit> kBookAuthor = {
    { 1, 48, u"\u8AD6\u8A9E\u96C6\u6CE8" },
    { 2, 0, u"\u6731\u71B9" },
};

TEST(ResultBlocksTest, EntriesRoundTripAtTheirFixedOffsets)
{
    ResultBlocks full = WriteFullTextHits(kFullText);
    ASSERT_EQ(full.block1.size(), 3 * kFullTextEntryBytes);
    // Entry 0: running number at 0, page at 8, book page at 20; its texts
    // start block 2.
    EXPECT_EQ(LoadLe32(full.block1.data()), 11u);
    EXPECT_EQ(LoadLe32(full.block1.data() + 8), 4811u);
    EXPECT_EQ(LoadLe32(full.block1.data() + 16), 0u);
    EXPECT_EQ(LoadLe32(full.block1.data() + 20), 4800u);
    EXPECT_EQ(LoadLe32(full.block1.data() + 24), 12u); // after five units and the terminator
    EXPECT_EQ(ReadFullTextHits(3, full.block1, full.block2), kFullText);
    // Fewer hits on the page than entries: the first ones.
    EXPECT_EQ(ReadFullTextHits(1, full.block1, full.block2), std::vector<FullTextHit>(kFullText.begin(), kFullText.begin() + 1));
    EXPECT_EQ(ReadFullTextHits(0, {}, {}), std::vector<FullTextHit>());

    ResultBlocks book = WriteBookAuthorHits(kBookAuthor);
    ASSERT_EQ(book.block1.size(), 2 * kBookAuthorEntryBytes);
    EXPECT_EQ(LoadLe32(book.block1.data() + 4), 48u);
    EXPECT_EQ(LoadLe32(book.block1.data() + 20), 10u);
    EXPECT_EQ(ReadBookAuthorHits(2, book.block1, book.block2), kBookAuthor);
}

TEST(ResultBlocksTest, BlocksThatDoNotHoldTheirEntriesAreRefused)
{
    ResultBlocks full = WriteFullTextHits(kFullText);
    Piece offsetOutside = full.block1;
    StoreLe32(offsetOutside.data() + kFullTextEntryBytes + 24, static_cast<uint32_t>(full.block2.size()));
    Piece hugeOffset = full.block1;
    StoreLe32(hugeOffset.data() + 16, 0xFFFFFFFF);
    Piece unterminated = full.block2;
    unterminated.resize(unterminated.size() - 1); // the last text loses half its terminator

    EXPECT_FALSE(ReadFullTextHits(4, full.block1, full.block2)); // more hits than entries
    EXPECT_FALSE(ReadFullTextHits(-1, full.block1, full.block2));
    EXPECT_FALSE(ReadFullTextHits(3, Piece(full.block1.begin(), full.block1.end() - 1), full.block2));
    EXPECT_FALSE(ReadFullTextHits(3, offsetOutside, full.block2));
    EXPECT_FALSE(ReadFullTextHits(3, hugeOffset, full.block2));
    EXPECT_FALSE(ReadFullTextHits(3, full.block1, unterminated));

    ResultBlocks book = WriteBookAuthorHits(kBookAuthor);
    EXPECT_FALSE(ReadBookAuthorHits(3, book.block1, book.block2));
    EXPECT_FALSE(ReadBookAuthorHits(2, book.block1, Piece(book.block2.begin(), book.block2.end() - 2)));
    // A text that starts on an odd byte is still read unit by unit.
    Piece shifted = book.block2;
    shifted.insert(shifted.begin(), 0xEE);
    Piece shiftedEntries = book.block1;
    StoreLe32(shiftedEntries.data() + 8, 1);
    EXPECT_EQ(ReadBookAuthorHits(1, shiftedEntries, shifted)->front().text, kBookAuthor[0].text);
}

TEST(ResultBlocksTest, TotalWordsReadTheSameInTwentyFourAndSixteenBits)
{
    const struct {
        uint32_t total;
        uint32_t word;
        bool lowerBound;
    } cases[] = {
        { 0, 0, false },
        { 250, 250, false },
        { 65535, 65535, false },
        { 65536, 0x1FFFF, true },
        { 70000, 0x1FFFF, true }, // not the wrapped 4464
        { 0xFFFFFFFF, 0x1FFFF, true },
    };
    for (const auto& c : cases) {
        uint32_t word = MakeTotalWord(c.total);
        EXPECT_EQ(word, c.word) << c.total;
        EXPECT_LE(word, 0xFFFFFFu) << c.total;
        EXPECT_EQ(TotalWordIsLowerBound(word), c.lowerBound) << c.total;
        EXPECT_LE(TotalWordCount(word), c.total) << c.total;
    }
    // The reader's view of a word with bits 16 to 23 set: a lower bound of 500.
    EXPECT_EQ(TotalWordCount(0x0301F4), 500u);
    EXPECT_TRUE(TotalWordIsLowerBound(0x0301F4));
    EXPECT_FALSE(TotalWordIsLowerBound(0x01000000 | 500)); // bits 24 and up are the hits on the page
}

} // namespace
