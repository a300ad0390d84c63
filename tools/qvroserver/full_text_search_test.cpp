/*
 * Checks the query parser by itself and then the full-text search on the shared test library. The
 * fixture's Search turns hits into Place values, so that they compare directly with the lists
 * PlacesOf gives for a term; the operator tests build their expected lists from several of these.
 * Lists are compared whole, so a missing, extra or misordered hit fails, and expectations joined
 * from two lists have to be sorted first.
 */
#include "tools/qvroserver/full_text_search.h"

#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

std::set<uint32_t> PagesOf(const std::vector<Place>& places)
{
    std::set<uint32_t> pages;
    for (const Place& p : places)
        pages.insert(p.page);
    return pages;
}

std::vector<Place> Keep(const std::vector<Place>& places, const std::set<uint32_t>& pages, bool in)
{
    std::vector<Place> kept;
    // A set's count is 0 or 1, so comparing it with the flag keeps the places on the listed pages
    // when the flag is true and the others when it is false.
    for (const Place& p : places)
        if (pages.count(p.page) == static_cast<size_t>(in))
            kept.push_back(p);
    return kept;
}

int RollOfBook(const std::u16string& name)
{
    for (const PlannedRoll& roll : TestCollection().Plan().rolls)
        if (TestCollection().Plan().Book(roll.book).description->name == name)
            return roll.number;
    ADD_FAILURE() << "no roll of that book";
    return 0;
}

class FullTextSearch : public LibraryTest {
protected:
    std::vector<Place> Search(int32_t kind, std::u16string query, std::u16string condition = u"",
                              std::vector<int32_t> items = {}, int32_t mask = 0)
    {
        SearchRequest request { kind, std::move(query), std::move(condition), std::move(items), mask, 10 };
        std::vector<Place> places;
        for (const TextHit& hit : SearchFullText(m_library->data, m_library->index, request)) {
            places.push_back({ hit.roll, hit.stream, hit.firstRunning, hit.length, hit.firstPage, hit.lastPage });
            // The book does not go into the Place, so it is checked here against the book the plan
            // gives the hit's roll.
            EXPECT_EQ(hit.book, TestCollection().Plan().Roll(hit.roll).book);
        }
        return places;
    }
};

TEST(FullTextQuery, SplitsAtTheFirstOperatorAsTheReaderFormatsIt)
{
    struct Case {
        std::u16string text;
        std::u16string left;
        QueryOperator op;
        std::u16string right;
    };
    // An operator counts only with a star on both sides: "*a|b*+*c*" splits at "*+*" and keeps the
    // bare | in its left term, while "*a-b*" stays one term.
    for (const Case& c : std::vector<Case> {
             { u"*史記*", u"史記", QueryOperator::None, u"" },
             { u"史記", u"史記", QueryOperator::None, u"" },
             { u"*孔子*+*論語*", u"孔子", QueryOperator::And, u"論語" },
             { u"*a|b*+*c*", u"a|b", QueryOperator::And, u"c" },
             { u"*a*+*b+c*", u"a", QueryOperator::And, u"b+c" },
             { u"*a*|*b*", u"a", QueryOperator::Or, u"b" },
             { u"*a*-*b*", u"a", QueryOperator::Not, u"b" },
             { u"*a-b*", u"a-b", QueryOperator::None, u"" },
             { u"**", u"", QueryOperator::None, u"" } }) {
        FullTextQuery query = ParseFullTextQuery(c.text);
        EXPECT_EQ(query.left, c.left);
        EXPECT_EQ(query.op, c.op);
        EXPECT_EQ(query.right, c.right);
    }
}

TEST_F(FullTextSearch, FindsEveryPlaceOfATermInMainTextOrAlsoInTheNotes)
{
    for (std::u16string term : { u"不亦", u"學", u"說", u"在", u"子曰學而", u"親" }) {
        SCOPED_TRACE(std::string(term.size(), '?') + " term of " + std::to_string(term.size()));
        std::vector<Place> mainOnly = PlacesOf(term, false);
        std::vector<Place> withNotes = PlacesOf(term, true);
        // Without this, a term absent from the collection would let the searches pass by finding
        // nothing.
        ASSERT_FALSE(withNotes.empty());
        EXPECT_EQ(Search(kSearchFullText1, u"*" + term + u"*"), mainOnly);
        EXPECT_EQ(Search(kSearchFullText2, u"*" + term + u"*"), withNotes);
        // The main-text kind loses its limit once another full-text bit is set, so the notes are
        // searched as well.
        EXPECT_EQ(Search(kSearchFullText1 | kSearchFullText2, u"*" + term + u"*"), withNotes);
    }
    // 說 and 親 stand in the notes too.
    EXPECT_GT(PlacesOf(u"說", true).size(), PlacesOf(u"說", false).size());
    EXPECT_TRUE(Search(kSearchFullText2, u"*孟子*").empty());
    EXPECT_TRUE(Search(kSearchFullText2, u"**").empty());
}

TEST_F(FullTextSearch, FindsATermThatRunsOverOntoTheNextPage)
{
    // The last main character of the roll's first text page and the first
    // of the next one.
    std::map<int, std::vector<PlacedChar>> streams = PlacedStreams(TestCollection().Plan(), false);
    const std::vector<PlacedChar>& stream = streams.at(RollOfBook(u"論語"));
    size_t at = 0;
    // Stops at the last character before the page changes, or at the end of the stream if it never
    // does, which the assertion below then reports.
    while (at + 1 < stream.size() && stream[at + 1].page == stream[at].page)
        ++at;
    ASSERT_LT(at + 1, stream.size()) << "the roll fills one page only";
    std::u16string term { stream[at].character, stream[at + 1].character };
    std::vector<Place> places = Search(kSearchFullText1, u"*" + term + u"*");
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places, PlacesOf(term, false));
    // The pair may occur elsewhere too, so the hit at the page break is picked out by the running
    // number of its first character.
    auto crossing = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.first == stream[at].runningNumber; });
    ASSERT_NE(crossing, places.end());
    EXPECT_EQ(crossing->page, stream[at].page);
    EXPECT_EQ(crossing->lastPage, stream[at + 1].page);
}

TEST_F(FullTextSearch, MatchesVariantsOnlyUnderTheOptionMask)
{
    std::vector<Place> plain = PlacesOf(u"群", true);
    std::vector<Place> variant = PlacesOf(u"羣", true);
    ASSERT_EQ(variant.size(), 1u);
    std::vector<Place> both = plain;
    both.insert(both.end(), variant.begin(), variant.end());
    std::sort(both.begin(), both.end());
    // With one place for each form, mask 0 has to give one hit and mask 1 two, so the two masks
    // cannot pass with the same list.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(Search(kSearchFullText2, u"*群*", u"", {}, 0), plain);
    EXPECT_EQ(Search(kSearchFullText2, u"*群*", u"", {}, 1), both);
    EXPECT_EQ(Search(kSearchFullText2, u"*群*", u"", {}, 2), plain) << "the variant counts under option 1 only";
    EXPECT_EQ(Search(kSearchFullText2, u"*羣*", u"", {}, 127), both);
    EXPECT_EQ(Search(kSearchFullText2, u"*不亦群*", u"", {}, 1), PlacesOf(u"不亦群", true));
}

TEST_F(FullTextSearch, LimitsHitsByBookAuthorAndSection)
{
    int lunyu = RollOfBook(u"論語"), shiji = RollOfBook(u"史記"), daxue = RollOfBook(u"大學章句");
    struct Case {
        int32_t kind;
        std::u16string condition;
        std::vector<int32_t> sections;
        std::set<int> rolls;
    };
    // Roll -1 matches no roll, so those cases expect no hits: 史記 with 朱熹 fails because both
    // conditions must hold at once. In the last case section 2 would admit 史記 as well, and only
    // the author condition leaves 論語 alone.
    for (const Case& c : std::vector<Case> {
             { kSearchFullText2 | kSearchBookName, u"*論語*", {}, { lunyu } },
             { kSearchFullText2 | kSearchBookName, u"*四書*", {}, { daxue } }, // the sub-book through its parent
             { kSearchFullText2 | kSearchAuthor, u"*朱熹*", {}, { daxue } },
             { kSearchFullText2 | kSearchBookName | kSearchAuthor, u"*史記*+*司馬*", {}, { shiji } },
             { kSearchFullText2 | kSearchBookName | kSearchAuthor, u"*史記*+*朱熹*", {}, { -1 } },
             { kSearchFullText2, u"", { 2 }, { shiji } },
             { kSearchFullText2, u"", { 1, 5 }, { lunyu, daxue } },
             { kSearchFullText2, u"", { 12 }, { -1 } },
             { kSearchFullText2 | kSearchAuthor, u"*孔子*", { 1, 2 }, { lunyu } } }) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.sections.size()) + " sections");
        std::vector<Place> expected = PlacesOf(u"學", true, c.rolls);
        EXPECT_EQ(Search(c.kind, u"*學*", c.condition, c.sections), expected);
    }
}

TEST_F(FullTextSearch, CombinesTwoTermsPageByPage)
{
    std::vector<Place> zi = PlacesOf(u"子", true), le = PlacesOf(u"不亦", true), yu = PlacesOf(u"羽", true);
    // An And query yields the hits of both terms, each kept only on pages where the other has a
    // hit, so both lists are filtered before they are joined and sorted.
    std::vector<Place> both = Keep(zi, PagesOf(le), true);
    for (const Place& p : Keep(le, PagesOf(zi), true))
        both.push_back(p);
    std::sort(both.begin(), both.end());
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(Search(kSearchFullText2, u"*子*+*不亦*"), both);

    std::vector<Place> either = zi;
    either.insert(either.end(), yu.begin(), yu.end());
    std::sort(either.begin(), either.end());
    EXPECT_EQ(Search(kSearchFullText2, u"*子*|*羽*"), either);

    std::vector<Place> without = Keep(zi, PagesOf(le), false);
    ASSERT_FALSE(without.empty());
    // Shows that the operator had something to remove; if no page held both terms, a search that
    // ignored it would pass too.
    EXPECT_LT(without.size(), zi.size());
    EXPECT_EQ(Search(kSearchFullText2, u"*子*-*不亦*"), without);
    EXPECT_EQ(Search(kSearchFullText2, u"*子*|*子*"), zi) << "a place counts once";
}

TEST_F(FullTextSearch, ShowsEachHitInItsText)
{
    SearchRequest request { kSearchFullText1, u"*時習*", u"", {}, 0, 10 };
    std::vector<TextHit> hits = SearchFullText(m_library->data, m_library->index, request);
    ASSERT_EQ(hits.size(), 1u);
    // 時習 has four characters before it here and six after: the right side stops at
    // kHitContextUnits, and the shorter left side is not padded.
    EXPECT_EQ(hits[0].context, u"子曰學而時習之不亦說乎有");
}

} // namespace
