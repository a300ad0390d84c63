// Full-text search over the text index. The reader sends the query wrapped
// in '*', or with one operator between two such terms: "*a*+*b*" (pages
// that hold both), "*a*|*b*" (either), "*a*-*b*" (a on pages without b);
// the first "*+*", else "*|*", else "*-*" splits it, as the reader formats
// it. Any other '*' is dropped from a term.
//
// The search kind chooses the text: 1 alone searches the main text, any
// other full-text kind the main text and the notes. Bit 4 adds the book
// condition and bit 8 the author condition, given in the condition text as
// "*book*", "*author*" or "*book*+*author*"; a book matches a condition
// that stands in its own name (or author), or in its parent's. The integers
// are the sections (1 to 12) the search is limited to; none means all.
// Every character matches its variants under the request's option mask.
//
// Hits are the places where a term matches, in page order; a hit's page is
// the page of its first character, and operators combine terms page by page.
#pragma once

#include "search/request_codec.h"
#include "tools/collection/collection_data.h"
#include "tools/qvroserver/text_index.h"

#include <cstdint>
#include <string>
#include <vector>

// More hits than anyone reads through; the total says "more than" beyond
// what the reply can count anyway.
inline constexpr size_t kMaxTextHits = 100000;
// Characters of text shown on either side of a match.
inline constexpr size_t kHitContextUnits = 6;

enum class QueryOperator { None, And, Or, Not };

struct FullTextQuery {
    std::u16string left;
    QueryOperator op = QueryOperator::None;
    std::u16string right; // empty unless op is not None
};

FullTextQuery ParseFullTextQuery(std::u16string_view text);

struct TextHit {
    int roll = 0;
    int book = 0;
    TextStream stream = TextStream::Main;
    int32_t firstRunning = 0;
    int32_t length = 0;
    uint32_t firstPage = 0; // the page of the first character
    uint32_t lastPage = 0;  // of the last one
    std::u16string context; // the match with up to kHitContextUnits around it

    int32_t LastRunning() const { return firstRunning + length - 1; }
};

std::vector<TextHit> SearchFullText(const CollectionData& data, const TextIndex& index, const SearchRequest& request);
