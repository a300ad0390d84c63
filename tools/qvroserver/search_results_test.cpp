/*
 * Checks the paging arithmetic of ResultPage and the limits of the stored page size. Catalogue
 * results are encoded into reply blocks, read back and compared with the entries they came from. A
 * large full-text result covers totals that no longer fit in 16 bits, up to the encoded message
 * header.
 */
#include "tools/qvroserver/search_results.h"

#include "search/protocol_codes.h"

#include <gtest/gtest.h>

namespace {

// Entry i carries the numbers i + 1 and 100 + i, so entries differ from each other and a page cut
// at the wrong place fails the comparison, although the names repeat their last character after
// nine.
SearchResults CatalogueOf(size_t count, int32_t pageSize = 10)
{
    std::vector<BookAuthorHit> entries;
    for (size_t i = 0; i < count; ++i)
        entries.push_back({ static_cast<int32_t>(i + 1), static_cast<int32_t>(100 + i), u"書" + std::u16string(1, static_cast<char16_t>(u'一' + i % 9)) });
    return CatalogueResults(kSearchBookName, pageSize, std::move(entries));
}

TEST(ResultPage, PagesForwardAndBackWithTheNavigationWord)
{
    SearchResults results = CatalogueOf(25);
    struct Case {
        int32_t first;
        int32_t count;
        int32_t expectedFirst; // running number of the first entry, 0 for none
        int32_t hits;
        uint32_t navigation;
    };
    for (const Case& c : std::vector<Case> {
             { 1, 10, 1, 10, kResultLaterPage },
             { 11, 10, 11, 10, kResultEarlierPage | kResultLaterPage },
             { 21, 10, 21, 5, kResultEarlierPage },
             { 16, 10, 16, 10, kResultEarlierPage },
             { -9, 10, 1, 10, kResultLaterPage },  // paging back below the first hit starts at it
             { 0, 15, 1, 15, kResultLaterPage },
             { 26, 10, 0, 0, kResultEarlierPage },
             { INT32_MAX, 10, 0, 0, kResultEarlierPage },
             { 1, 0, 1, 1, kResultLaterPage },      // at least one hit
             { 1, 1000, 1, 25, 0 } }) {             // at most kMaxHitsPerResultPage
        SearchReply reply = ResultPage(results, c.first, c.count);
        SCOPED_TRACE("from " + std::to_string(c.first) + " for " + std::to_string(c.count));
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(reply.kindEcho, kSearchBookName);
        EXPECT_EQ(reply.hitsOnPage, c.hits);
        EXPECT_EQ(static_cast<uint32_t>(reply.extraWord), c.navigation);
        // The total is that of the whole search, even on an empty page.
        EXPECT_EQ(TotalWordCount(static_cast<uint32_t>(reply.totalWord)), 25u);
        std::optional<std::vector<BookAuthorHit>> entries = ReadBookAuthorHits(reply.hitsOnPage, reply.block1, reply.block2);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), static_cast<size_t>(c.hits));
        // With no hits the body does not run, so an expectedFirst of 0 is never turned into an
        // index.
        for (size_t i = 0; i < entries->size(); ++i)
            EXPECT_EQ((*entries)[i], results.catalogueEntries[static_cast<size_t>(c.expectedFirst - 1) + i]);
        EXPECT_EQ(reply.block1.empty(), c.hits == 0);
    }
}

TEST(ResultPage, KeepsTheSearchPageSizeWithinOneReply)
{
    EXPECT_EQ(CatalogueOf(3, 0).pageSize, 1);
    EXPECT_EQ(CatalogueOf(3, 15).pageSize, 15);
    EXPECT_EQ(CatalogueOf(3, 100000).pageSize, kMaxHitsPerResultPage);
}

// Of 70000 hits, a page from 69995 holds 69995 to 70000, six hits although ten are asked for. The
// total exceeds 65535, so it must read as that number and be marked as a lower bound.
TEST(ResultPage, TotalsAboveSixteenBitsReadAsALowerBound)
{
    SearchResults results;
    results.kind = kSearchFullText1;
    results.textHits.resize(70000);
    // Total() counts textHits but the page is cut from fullTextEntries, so both need the same
    // size.
    results.fullTextEntries.resize(70000);
    SearchReply reply = ResultPage(results, 69995, 10);
    EXPECT_EQ(reply.hitsOnPage, 6);
    auto total = static_cast<uint32_t>(reply.totalWord);
    EXPECT_EQ(TotalWordCount(total), 65535u);
    EXPECT_TRUE(TotalWordIsLowerBound(total));
    EXPECT_LE(total, 0xFFFFFFu);
    // And the reply goes out in its 24 bits.
    std::optional<WireMessage> message = EncodeSearchReply(MsgSearchResult, reply);
    ASSERT_TRUE(message);
    // The top byte of p3 carries the hits on the page and the low 24 bits the total word, so a
    // larger total word would spill into the hit count.
    EXPECT_EQ(static_cast<uint32_t>(message->header.p3) >> 24, 6u);
    EXPECT_EQ(static_cast<uint32_t>(message->header.p3) & 0xFFFFFF, total);
}

} // namespace
