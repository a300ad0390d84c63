/*
 * Turns the hits of a finished search into a SearchResults and cuts single result pages out of it.
 * A full-text search fills textHits and fullTextEntries together, index for index, while a
 * catalogue search fills catalogueEntries alone. ResultPage reads whichever list is filled, so the
 * two full-text lists must keep equal lengths.
 */
#include "tools/qvroserver/search_results.h"

#include <algorithm>

namespace {

int32_t ClampPageSize(int32_t size)
{
    return std::clamp(size, 1, kMaxHitsPerResultPage);
}

} // namespace

SearchResults FullTextResults(const CollectionData& data, int32_t kind, int32_t pageSize, std::vector<TextHit> hits)
{
    SearchResults results;
    results.kind = kind;
    results.pageSize = ClampPageSize(pageSize);
    results.fullTextEntries.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        const TextHit& hit = hits[i];
        // A hit whose book is not in the catalogue still gets an entry, with page 0 for the book,
        // so that running numbers match positions in textHits.
        const ServerCatalogueBook* book = data.Catalogue().Book(hit.book);
        const ServerCatalogueRoll* roll = data.Catalogue().Roll(hit.roll);
        std::u16string bookName = book ? book->name : u"";
        if (roll)
            bookName += u"　" + roll->name;
        results.fullTextEntries.push_back({ static_cast<int32_t>(i + 1), static_cast<int32_t>(hit.firstPage), hit.context,
                                            book ? static_cast<int32_t>(book->firstPage) : 0, std::move(bookName) });
    }
    // Moved after the loop, which still refers to the elements of hits.
    results.textHits = std::move(hits);
    return results;
}

SearchResults CatalogueResults(int32_t kind, int32_t pageSize, std::vector<BookAuthorHit> entries)
{
    SearchResults results;
    results.kind = kind;
    results.pageSize = ClampPageSize(pageSize);
    results.catalogueEntries = std::move(entries);
    return results;
}

SearchReply ResultPage(const SearchResults& results, int32_t firstHit, int32_t count)
{
    size_t total = results.Total();
    size_t first = static_cast<size_t>(std::max(firstHit, 1)) - 1;
    size_t wanted = static_cast<size_t>(ClampPageSize(count));
    // A first hit past the end gives an empty page instead of an invalid subspan. With 25 hits,
    // firstHit 21 and count 10, begin is 20 and end 25: five hits, with an earlier page but no
    // later one.
    size_t begin = std::min(first, total);
    size_t end = std::min(total, begin + wanted);

    SearchReply reply;
    reply.kindEcho = results.kind;
    reply.hitsOnPage = static_cast<int32_t>(end - begin);
    reply.totalWord = static_cast<int32_t>(MakeTotalWord(static_cast<uint32_t>(total)));
    uint32_t navigation = 0;
    if (begin > 0 && total > 0)
        navigation |= kResultEarlierPage;
    if (end < total)
        navigation |= kResultLaterPage;
    reply.extraWord = static_cast<int32_t>(navigation);
    if (end > begin) {
        ResultBlocks blocks = results.textHits.empty() && !results.catalogueEntries.empty()
            ? WriteBookAuthorHits(std::span(results.catalogueEntries).subspan(begin, end - begin))
            : WriteFullTextHits(std::span(results.fullTextEntries).subspan(begin, end - begin));
        reply.block1 = std::move(blocks.block1);
        reply.block2 = std::move(blocks.block2);
    }
    return reply;
}
