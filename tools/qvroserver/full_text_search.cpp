/*
 * Finds the places of a one- or two-term query in the indexed text and returns them in page order.
 * ConditionsOf turns the request's condition text, items and kind bits into limits, BookFilter
 * applies them to a roll's book, and FindTerm scans the accepted rolls once for each term. With an
 * operator the two lists are combined by the page on which a hit begins, then sorted, freed of
 * duplicates and cut to kMaxTextHits.
 */
#include "tools/qvroserver/full_text_search.h"

#include "search/protocol_codes.h"
#include "tools/qvroserver/variant_matcher.h"

#include <algorithm>
#include <set>

namespace {

std::u16string WithoutStars(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        if (c != u'*')
            out += c;
    return out;
}

// What limits a search besides its terms. An empty set of sections admits every section.
struct Conditions {
    std::u16string book;
    std::u16string author;
    std::set<int> sections;
    bool notes = false;
};

// With both bits set the condition is split at the first plus: "*四書*+*朱*" gives book 四書 and author
// 朱. Without a plus the whole text is the book and the author stays empty.
Conditions ConditionsOf(const SearchRequest& request)
{
    Conditions conditions;
    bool byBook = (request.kind & kSearchBookName) != 0;
    bool byAuthor = (request.kind & kSearchAuthor) != 0;
    std::u16string_view text = request.condition;
    size_t plus = text.find(u'+');
    if (byBook)
        conditions.book = WithoutStars(byAuthor ? text.substr(0, plus) : text);
    if (byAuthor) {
        std::u16string_view rest = byBook ? (plus == std::u16string_view::npos ? u"" : text.substr(plus + 1)) : text;
        // Further plus signs are dropped, so the parts of the author text are joined into one
        // string.
        for (char16_t c : WithoutStars(rest))
            if (c != u'+')
                conditions.author += c;
    }
    for (int32_t item : request.items)
        conditions.sections.insert(item);
    // Notes are left out only when kSearchFullText1 stands without kSearchFullText2; with both
    // bits or neither they are searched.
    conditions.notes = (request.kind & (kSearchFullText1 | kSearchFullText2)) != kSearchFullText1;
    return conditions;
}

class BookFilter {
public:
    BookFilter(const ServerCatalogue& catalogue, const CCharTransTable& variants, const Conditions& conditions,
               uint32_t optionMask)
        : m_catalogue(catalogue)
        , m_sections(conditions.sections)
        , m_book(conditions.book, variants, optionMask)
        , m_author(conditions.author, variants, optionMask)
    {
    }

    // An unknown book number is refused. The section must be the book's own, while name and author
    // may each be found in the book or in its direct parent, so a part is accepted through the
    // title of the whole.
    bool Accepts(int number) const
    {
        const ServerCatalogueBook* book = m_catalogue.Book(number);
        const ServerCatalogueBook* parent = book && book->parent ? m_catalogue.Book(book->parent) : nullptr;
        if (!book || (!m_sections.empty() && !m_sections.count(book->section)))
            return false;
        auto either = [&](const VariantMatcher& matcher, std::u16string ServerCatalogueBook::*field) {
            return matcher.FoundIn(book->*field) || (parent && matcher.FoundIn(parent->*field));
        };
        return either(m_book, &ServerCatalogueBook::name) && either(m_author, &ServerCatalogueBook::author);
    }

private:
    const ServerCatalogue& m_catalogue;
    std::set<int> m_sections;
    VariantMatcher m_book;
    VariantMatcher m_author;
};

std::u16string Context(const std::vector<IndexedChar>& stream, size_t start, size_t length)
{
    // The comparison comes first because the subtraction would wrap around for a hit near the
    // start of the stream.
    size_t from = start >= kHitContextUnits ? start - kHitContextUnits : 0;
    size_t to = std::min(stream.size(), start + length + kHitContextUnits);
    std::u16string text;
    for (size_t i = from; i < to; ++i)
        text += stream[i].character;
    return text;
}

// Every place of the term in the accepted rolls, in roll order, main text
// before notes within a roll.
std::vector<TextHit> FindTerm(const TextIndex& index, const BookFilter& books, const Conditions& conditions,
                              const VariantMatcher& term)
{
    std::vector<TextHit> hits;
    // An empty term would match at every position, and the index of its last character would lie
    // before its start.
    if (term.Length() == 0)
        return hits;
    for (const RollText& roll : index.Rolls()) {
        if (!books.Accepts(roll.book))
            continue;
        for (int s = 0; s < (conditions.notes ? kTextStreamCount : 1); ++s) {
            const std::vector<IndexedChar>& stream = roll.streams[s];
            // Adding on the left avoids a wrap when the stream is shorter than the term. The start
            // moves on by one even after a hit, so overlapping places are found: 不不 occurs twice
            // in 不不不.
            for (size_t start = 0; start + term.Length() <= stream.size(); ++start) {
                size_t i = 0;
                while (i < term.Length() && term.Matches(i, stream[start + i].character))
                    ++i;
                if (i < term.Length())
                    continue;
                const IndexedChar& first = stream[start];
                const IndexedChar& last = stream[start + term.Length() - 1];
                // The length is a span of running numbers: from 10 to 12 it is 3.
                hits.push_back({ roll.roll, roll.book, static_cast<TextStream>(s), first.runningNumber,
                                 last.runningNumber - first.runningNumber + 1, first.page, last.page,
                                 Context(stream, start, term.Length()) });
                if (hits.size() == kMaxTextHits)
                    return hits;
            }
        }
    }
    return hits;
}

std::set<uint32_t> PagesOf(const std::vector<TextHit>& hits)
{
    std::set<uint32_t> pages;
    for (const TextHit& hit : hits)
        pages.insert(hit.firstPage);
    return pages;
}

std::vector<TextHit> Keep(const std::vector<TextHit>& hits, const std::set<uint32_t>& pages, bool inPages)
{
    std::vector<TextHit> kept;
    for (const TextHit& hit : hits)
        if (pages.count(hit.firstPage) == static_cast<size_t>(inPages))
            kept.push_back(hit);
    return kept;
}

bool Before(const TextHit& a, const TextHit& b)
{
    if (a.firstPage != b.firstPage)
        return a.firstPage < b.firstPage;
    if (a.stream != b.stream)
        return a.stream < b.stream;
    if (a.firstRunning != b.firstRunning)
        return a.firstRunning < b.firstRunning;
    return a.length < b.length;
}

bool Same(const TextHit& a, const TextHit& b)
{
    return a.roll == b.roll && a.stream == b.stream && a.firstRunning == b.firstRunning && a.length == b.length;
}

} // namespace

FullTextQuery ParseFullTextQuery(std::u16string_view text)
{
    FullTextQuery query;
    // The operators are tried in this order wherever they stand: "*a*|*b*+*c*" is split at the
    // plus into "a|b" and "c". Only one operator is taken from a query.
    for (auto [separator, op] : { std::pair { u"*+*", QueryOperator::And }, std::pair { u"*|*", QueryOperator::Or },
                                  std::pair { u"*-*", QueryOperator::Not } }) {
        size_t at = text.find(separator);
        if (at != std::u16string_view::npos) {
            query.left = WithoutStars(text.substr(0, at));
            query.op = op;
            // The separator is three units long: in "*不*-*亦*" it is found at 2 and the right term
            // starts at 5.
            query.right = WithoutStars(text.substr(at + 3));
            return query;
        }
    }
    query.left = WithoutStars(text);
    return query;
}

std::vector<TextHit> SearchFullText(const CollectionData& data, const TextIndex& index, const SearchRequest& request)
{
    Conditions conditions = ConditionsOf(request);
    uint32_t mask = static_cast<uint32_t>(request.optionMask);
    BookFilter books(data.Catalogue(), data.Variants(), conditions, mask);
    FullTextQuery query = ParseFullTextQuery(request.query);
    std::vector<TextHit> left = FindTerm(index, books, conditions, VariantMatcher(query.left, data.Variants(), mask));
    if (query.op == QueryOperator::None) {
        std::sort(left.begin(), left.end(), Before);
        return left;
    }
    std::vector<TextHit> right = FindTerm(index, books, conditions, VariantMatcher(query.right, data.Variants(), mask));
    std::vector<TextHit> hits;
    switch (query.op) {
    case QueryOperator::And:
        // Hits of both terms are kept: with the left term on pages 3 and 5 and the right one on 5
        // and 7, the hits of both on page 5 remain. For Not, the left hits on page 3 would remain.
        hits = Keep(left, PagesOf(right), true);
        for (const TextHit& hit : Keep(right, PagesOf(left), true))
            hits.push_back(hit);
        break;
    case QueryOperator::Or:
        hits = left;
        hits.insert(hits.end(), right.begin(), right.end());
        break;
    case QueryOperator::Not:
        hits = Keep(left, PagesOf(right), false);
        break;
    case QueryOperator::None:
        break;
    }
    // Sorting brings equal hits together, which unique needs, as when both terms of an Or match
    // the same place. The cut comes last, so the hits on the lowest pages are the ones kept.
    std::sort(hits.begin(), hits.end(), Before);
    hits.erase(std::unique(hits.begin(), hits.end(), Same), hits.end());
    if (hits.size() > kMaxTextHits)
        hits.resize(kMaxTextHits);
    return hits;
}
