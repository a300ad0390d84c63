/*
 * Runs the page service on the shared test library and compares its replies with values worked out
 * from the collection plan and the built pages. The fixture plays one client: it holds the results
 * of the last search and the current page, and both carry over from one fetch to the next within a
 * test. The order of calls therefore matters, above all for hit steps, which start from wherever
 * the last successful fetch ended.
 */
#include "tools/qvroserver/page_service.h"

#include "common/tiff_image.h"
#include "search/record_decipher.h"
#include "tools/collection/frequency_version.h"
#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

class PageServiceTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before m_library is used.
        if (HasFatalFailure())
            return;
        m_service = std::make_unique<PageService>(m_library->data, m_library->index);
    }

    const std::vector<uint32_t>& Pages() const { return m_library->data.Pages().PageNumbers(); }

    // Replaces the results but leaves m_current alone, so a hit step after a new search still
    // starts from the page last delivered.
    void SearchFor(std::u16string query, int32_t kind = kSearchFullText2)
    {
        SearchRequest request { kind, std::move(query), u"", {}, 0, 10 };
        m_results = FullTextResults(m_library->data, kind, 10,
                                    SearchFullText(m_library->data, m_library->index, request));
    }

    PageReply Fetch(int32_t page, int32_t mode, const ServerFaults& faults = {})
    {
        // The request is built from raw message integers and read by ReadPageRequest, so the tests
        // also cover how the mode and the text form bit are taken apart.
        return m_service->Fetch(ReadPageRequest({ MsgPage, page, mode }), m_results, faults, m_current);
    }

    std::unique_ptr<PageService> m_service;
    SearchResults m_results;
    std::optional<uint32_t> m_current;
};

TEST_F(PageServiceTest, DeliversThePageEachFetchModeLandsOnInEitherForm)
{
    const std::vector<uint32_t>& pages = Pages();
    ASSERT_GE(pages.size(), 5u);
    CRecordDecipher decipher;
    decipher.SetFilePath(TestCollection().out.Path() / kInstallFolder / "data" / kFrequencyTableFile);
    struct Case {
        size_t from; // index into the page list
        int32_t mode;
        std::optional<size_t> to;
    };
    size_t last = pages.size() - 1;
    // Each case starts from an index in the page list, not a page number, since page numbers need
    // not begin at 0. The cases without a target are the steps off either end and mode 4, which
    // the service does not know.
    for (const Case& c : std::vector<Case> { { 2, kFetchThisPage, 2 }, { 2, kFetchNextPage, 3 }, { 2, kFetchPreviousPage, 1 },
                                             { 0, kFetchPreviousPage, std::nullopt }, { last, kFetchNextPage, std::nullopt },
                                             { last, kFetchThisPage, last }, { 0, 4, std::nullopt } }) {
        for (bool text : { false, true }) {
            SCOPED_TRACE("page " + std::to_string(pages[c.from]) + " mode " + std::to_string(c.mode) + (text ? " text" : " image"));
            PageReply reply = Fetch(static_cast<int32_t>(pages[c.from]), c.mode | (text ? kFetchTextForm : 0));
            if (!c.to) {
                EXPECT_EQ(reply.status, StatusPageMissing);
                EXPECT_TRUE(reply.data.empty());
                continue;
            }
            ASSERT_EQ(reply.status, StatusSuccess);
            uint32_t delivered = pages[*c.to];
            EXPECT_EQ(reply.pageNumber, static_cast<int32_t>(delivered));
            // The current page has to be the page delivered, not the page asked for; the two
            // differ for the next and previous modes.
            EXPECT_EQ(m_current, delivered);
            const BuiltPage& built = TestCollection().Page(delivered);
            if (text) {
                EXPECT_EQ(reply.data, built.encipheredRecord);
                Bytes record = reply.data;
                // Deciphers with the number of the delivered page, so a reply that paired one
                // page's number with another page's text would show up here.
                EXPECT_EQ(decipher.Decode(delivered, record), built.plainRecord);
            } else {
                EXPECT_EQ(reply.data, built.image);
                CTiffImage image;
                EXPECT_TRUE(image.ParseSubstitutedCopy(reply.data.data(), reply.data.size()));
            }
        }
    }
    // A negative number, one expected to lie outside the collection, and the one just past the
    // last page.
    for (int32_t page : { -1, 1, static_cast<int32_t>(pages.back() + 1) })
        EXPECT_EQ(Fetch(page, kFetchThisPage).status, StatusPageMissing) << page;
}

TEST_F(PageServiceTest, StepsFromHitPageToHitPage)
{
    EXPECT_EQ(Fetch(123, kFetchNextHit).status, StatusPageMissing) << "no search, no hits";
    SearchFor(u"*學*");
    std::set<uint32_t> hitPages;
    // The set drops repeats and sorts, so a page with several hits is expected once, just as a hit
    // step moves past all the hits that begin on the current page.
    for (const TextHit& hit : m_results.textHits)
        hitPages.insert(hit.firstPage);
    ASSERT_GE(hitPages.size(), 3u);
    std::vector<uint32_t> ordered(hitPages.begin(), hitPages.end());

    m_current.reset();
    // A backward step needs a current page to start from, so it fails here although the search has
    // hits. The 123 passed with each hit step is ignored.
    EXPECT_EQ(Fetch(123, kFetchPreviousHit).status, StatusPageMissing) << "nothing before the start";
    for (uint32_t expected : ordered) {
        PageReply reply = Fetch(123, kFetchNextHit | kFetchTextForm);
        ASSERT_EQ(reply.status, StatusSuccess);
        EXPECT_EQ(reply.pageNumber, static_cast<int32_t>(expected));
    }
    EXPECT_EQ(Fetch(123, kFetchNextHit).status, StatusPageMissing);
    EXPECT_EQ(m_current, ordered.back()) << "a failed step leaves the current page";
    // The failed step before this left the client on the last hit page, so going back gives the
    // last but one.
    EXPECT_EQ(Fetch(123, kFetchPreviousHit).pageNumber, static_cast<int32_t>(ordered[ordered.size() - 2]));
    // A page shown in between moves the cursor: the next hit is the first after it.
    EXPECT_EQ(Fetch(static_cast<int32_t>(ordered[0]), kFetchThisPage).status, StatusSuccess);
    EXPECT_EQ(Fetch(123, kFetchNextHit).pageNumber, static_cast<int32_t>(ordered[1]));
}

TEST_F(PageServiceTest, FlagsSayWhereThePageCanGo)
{
    const CollectionPlan& plan = TestCollection().Plan();
    SearchFor(u"*羽*"); // hits in 史記 only
    // One page number can stand for all the hits only while they begin on the same page. With hits
    // on two pages, the first of them would need the next-hit flag, which the comparisons below
    // would not expect.
    uint32_t hitPage = m_results.textHits.at(0).firstPage;
    for (const PlannedPage& page : plan.pages) {
        SCOPED_TRACE("page " + std::to_string(page.pageNumber));
        uint32_t expected = 0;
        bool firstPage = page.pageNumber == plan.pages.front().pageNumber;
        bool lastPage = page.pageNumber == plan.pages.back().pageNumber;
        int rolls = static_cast<int>(plan.rolls.size());
        int book = plan.Roll(page.roll).book;
        expected |= lastPage ? 0 : kNavNextPage;
        expected |= firstPage ? 0 : kNavPreviousPage;
        expected |= page.roll < rolls ? kNavNextRoll : 0;
        expected |= page.roll > 1 ? kNavPreviousRoll : 0;
        // Looking at the last roll alone is enough while the rolls of a book stand together. With
        // books in the order 1, 2, 1 the service would flag a next book on the first roll, but
        // this shortcut would not. The first roll serves the previous-book flag in the same way.
        expected |= plan.Roll(rolls).book != book ? kNavNextBook : 0;
        expected |= plan.Roll(1).book != book ? kNavPreviousBook : 0;
        expected |= page.pageNumber < hitPage ? kNavNextHit : 0;
        expected |= page.pageNumber > hitPage ? kNavPreviousHit : 0;
        EXPECT_EQ(m_service->NavigationFlags(page.pageNumber, m_results), expected);
    }
}

TEST_F(PageServiceTest, HitRangesAreTheHitsOfThePageInItsRunningNumbers)
{
    // Per page, the running numbers the plan says the term holds.
    auto expectedRanges = [](std::u16string_view term, bool small) {
        std::map<uint32_t, std::vector<HitRange>> pages;
        for (const auto& [roll, stream] : PlacedStreams(TestCollection().Plan(), small))
            for (size_t at = 0; at + term.size() <= stream.size(); ++at) {
                bool same = true;
                for (size_t i = 0; i < term.size(); ++i)
                    same = same && stream[at + i].character == term[i];
                for (size_t i = 0; same && i < term.size(); ++i) {
                    // Each character is filed under its own page, so a term that runs over a page
                    // break is split without any clipping, independently of how the service does
                    // it.
                    std::vector<HitRange>& ranges = pages[stream[at + i].page];
                    auto n = static_cast<uint32_t>(stream[at + i].runningNumber);
                    // Running numbers that follow on directly lengthen the last range, which
                    // matches the service joining ranges that touch.
                    if (!ranges.empty() && ranges.back().firstRunningNumber + ranges.back().count == n)
                        ++ranges.back().count;
                    else
                        ranges.push_back({ 0, n, 1 });
                }
            }
        return pages;
    };
    struct Case {
        std::u16string query;
        std::u16string term;
        bool small;
        uint16_t selector;
    };
    // The pair of characters at the first page break of 論語's main text.
    std::map<int, std::vector<PlacedChar>> streams = PlacedStreams(TestCollection().Plan(), false);
    const std::vector<PlacedChar>& lunyu = streams.begin()->second;
    size_t at = 0;
    // Ends on the last main character of the first page, so the pair taken from here stands on
    // both sides of the break.
    while (lunyu[at + 1].page == lunyu[at].page)
        ++at;
    std::u16string across { lunyu[at].character, lunyu[at + 1].character };
    for (const Case& c : std::vector<Case> { { u"*不亦*", u"不亦", false, kHitSelectorMain },
                                             { u"*" + across + u"*", across, false, kHitSelectorMain },
                                             { u"*音悅*", u"音悅", true, kHitSelectorSmall },
                                             { u"*程子*", u"程子", true, kHitSelectorSmall } }) {
        SearchFor(c.query);
        std::map<uint32_t, std::vector<HitRange>> expected = expectedRanges(c.term, c.small);
        ASSERT_FALSE(expected.empty());
        for (uint32_t page : Pages()) {
            // Neither selector has this value, so a call that left the selector unset would be
            // noticed.
            uint16_t selector = 99;
            std::vector<HitRange> ranges = m_service->HitRanges(page, m_results, selector);
            // Indexing the map adds an empty list for a page without the term, so such pages are
            // required to have no ranges.
            EXPECT_EQ(ranges, expected[page]) << "page " << page;
            // A page without hits reports the main selector whatever was searched, so the note
            // terms could not be checked there.
            if (!ranges.empty()) {
                EXPECT_EQ(selector, c.selector) << "page " << page;
            }
        }
    }
    // The page break pair gives ranges on both pages.
    SearchFor(u"*" + across + u"*");
    uint16_t selector = 0;
    // The first character of the pair is the last on its page and the second is the first on the
    // next, so they are the closing range of one page and the opening range of the other, each cut
    // to a single character.
    EXPECT_EQ(m_service->HitRanges(lunyu[at].page, m_results, selector).back().count, 1u);
    EXPECT_EQ(m_service->HitRanges(lunyu[at + 1].page, m_results, selector).front().count, 1u);
}

TEST_F(PageServiceTest, OverlappingHitsMergeIntoOneRange)
{
    SearchFor(u"*不亦*|*亦說*");
    std::map<int, std::vector<PlacedChar>> streams = PlacedStreams(TestCollection().Plan(), false);
    const std::vector<PlacedChar>& lunyu = streams.begin()->second;
    auto bu = std::find_if(lunyu.begin(), lunyu.end(), [](const PlacedChar& c) { return c.character == u'不'; });
    ASSERT_NE(bu, lunyu.end());
    ASSERT_EQ(bu[2].character, u'說');
    ASSERT_EQ(bu[2].page, bu->page) << "the layout keeps the overlap on one page";
    uint16_t selector = 0;
    // If 不 has number n, the hits are n with count 2 for 不亦 and n + 1 with count 2 for 亦說. They
    // share 亦, so the merged range begins at n and has count 3.
    std::vector<HitRange> ranges = m_service->HitRanges(bu->page, m_results, selector);
    auto merged = std::find_if(ranges.begin(), ranges.end(),
                               [&](const HitRange& r) { return r.firstRunningNumber == static_cast<uint32_t>(bu->runningNumber); });
    ASSERT_NE(merged, ranges.end());
    EXPECT_EQ(merged->count, 3u);
    // Each range must start after the last number of the one before, which checks both the
    // ascending order and that no overlap is left.
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_GT(ranges[i].firstRunningNumber, ranges[i - 1].firstRunningNumber + ranges[i - 1].count - 1);
}

TEST_F(PageServiceTest, FaultsMarkPagesMissingOrOnAnotherDisc)
{
    ServerFaults faults;
    faults.missingPages = { Pages()[1] };
    faults.otherDiscPages = { { Pages()[2], 7 } };
    // The request names the unmarked first page and lands on the missing one, so the fault has to
    // be looked up after the step.
    PageReply missing = Fetch(static_cast<int32_t>(Pages()[0]), kFetchNextPage, faults);
    EXPECT_EQ(missing.status, StatusPageMissing);
    PageReply elsewhere = Fetch(static_cast<int32_t>(Pages()[2]), kFetchThisPage | kFetchTextForm, faults);
    EXPECT_EQ(elsewhere.status, StatusPageOnOtherDisc);
    EXPECT_EQ(elsewhere.discNumber, 7);
    EXPECT_TRUE(elsewhere.data.empty());
    // Neither a missing page nor one on another disc may move the client, so the current page is
    // still unset after both fetches.
    EXPECT_FALSE(m_current) << "no page was delivered";
    EXPECT_EQ(Fetch(static_cast<int32_t>(Pages()[3]), kFetchThisPage, faults).status, StatusSuccess);
}

TEST_F(PageServiceTest, StepsCountPagesInOrder)
{
    const std::vector<uint32_t>& pages = Pages();
    struct Case {
        int32_t from;
        int32_t steps;
        int32_t status;
        int32_t to;
    };
    // Zero steps give the page itself. INT32_MAX steps from the last page must fail instead of
    // wrapping round to a valid page, and -5 is refused before any stepping. A failed step leaves
    // the page number of the reply at 0.
    for (const Case& c : std::vector<Case> {
             { static_cast<int32_t>(pages[0]), 3, StatusSuccess, static_cast<int32_t>(pages[3]) },
             { static_cast<int32_t>(pages[3]), -3, StatusSuccess, static_cast<int32_t>(pages[0]) },
             { static_cast<int32_t>(pages[2]), 0, StatusSuccess, static_cast<int32_t>(pages[2]) },
             { static_cast<int32_t>(pages[0]), -1, StatusPageMissing, 0 },
             { static_cast<int32_t>(pages.back()), INT32_MAX, StatusPageMissing, 0 },
             { -5, 1, StatusPageMissing, 0 } }) {
        StepReply reply = m_service->Step({ c.from, c.steps });
        EXPECT_EQ(reply.status, c.status) << c.from << " by " << c.steps;
        EXPECT_EQ(reply.pageNumber, c.to) << c.from << " by " << c.steps;
    }
}

} // namespace
