/*
 * Goes through the catalogue once, matches the query against the name or the author of each book,
 * and turns each match into a hit with its display text.
 */
#include "tools/qvroserver/catalogue_search.h"

#include "search/protocol_codes.h"
#include "tools/qvroserver/variant_matcher.h"

std::vector<BookAuthorHit> SearchCatalogue(const CollectionData& data, int32_t kind, std::u16string_view query,
                                           uint32_t optionMask)
{
    std::vector<BookAuthorHit> hits;
    // Any kind other than kSearchAuthor is searched by book name.
    bool byAuthor = kind == kSearchAuthor;
    for (const ServerCatalogueBook& book : data.Catalogue().Books()) {
        const std::u16string& field = byAuthor ? book.author : book.name;
        if (!MatchesNamePattern(field, query, data.Variants(), optionMask))
            continue;
        std::u16string text = byAuthor ? book.author + u"（" + book.dynasty + u"）《" + book.name + u"》" : book.name;
        // The number counts hits, not books: the first match is 1 wherever it stands.
        hits.push_back({ static_cast<int32_t>(hits.size() + 1), static_cast<int32_t>(book.firstPage), std::move(text) });
    }
    return hits;
}
