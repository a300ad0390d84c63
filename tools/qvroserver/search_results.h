// The results of a client's last search, kept for its result pages, its hit
// ranges and its steps from hit to hit, and the result page replies made of
// them.
//
// A result page holds the hits from a first running number on (1 is the
// first hit; a number below 1 counts as 1); the navigation word says
// whether an earlier page (kResultEarlierPage) and a later one
// (kResultLaterPage) exist. The total goes out through MakeTotalWord, so
// both ways of reading it give a true count or lower bound.
#pragma once

#include "search/reply_codec.h"
#include "search/result_blocks.h"
#include "tools/qvroserver/full_text_search.h"

#include <cstdint>
#include <vector>

// Hits on one result page travel in 8 bits; the reader asks for 10 or 15.
inline constexpr int32_t kMaxHitsPerResultPage = 100;

struct SearchResults {
    int32_t kind = 0;       // the search kind, echoed in every result page
    int32_t pageSize = 10;  // the page size of the search, 1 to kMaxHitsPerResultPage
    std::vector<TextHit> textHits;            // full text
    std::vector<FullTextHit> fullTextEntries; // as textHits, ready for the blocks
    std::vector<BookAuthorHit> catalogueEntries;

    size_t Total() const { return textHits.empty() ? catalogueEntries.size() : textHits.size(); }
};

// The results of a full-text search (entries and their hits) or of a
// catalogue search.
SearchResults FullTextResults(const CollectionData& data, int32_t kind, int32_t pageSize, std::vector<TextHit> hits);
SearchResults CatalogueResults(int32_t kind, int32_t pageSize, std::vector<BookAuthorHit> entries);

// The result page of `count` hits (at most kMaxHitsPerResultPage) from the
// hit numbered firstHit.
SearchReply ResultPage(const SearchResults& results, int32_t firstHit, int32_t count);
