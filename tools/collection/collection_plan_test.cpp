/*
 * Checks PlanCollection on small descriptions built in memory, without reading files. Text, Book
 * and Parent assemble paragraphs, books and parents with sub-books; the tests then compare page
 * numbers, book spans and running-number bases with values worked out by hand. A parameterized
 * test probes two limits of the plan from both sides: the sheets of a series and the 16-bit
 * running numbers.
 */
#include "tools/collection/collection_plan.h"

#include <gtest/gtest.h>

namespace {

// All large characters come before the notes, and everything lies in one paragraph without indent,
// so the cells filled follow from the two counts.
Paragraph Text(size_t main, size_t small = 0)
{
    Paragraph paragraph;
    for (size_t i = 0; i < main; ++i)
        paragraph.items.push_back({ U'甲', TextClass::Main, false });
    for (size_t i = 0; i < small; ++i)
        paragraph.items.push_back({ U'乙', TextClass::Small, false });
    return paragraph;
}

// The rolls argument is nested: one list of paragraphs for each roll. The names are the same in
// every book, since the plan tells books apart by number alone.
BookDescription Book(int section, int columns, int rows, std::vector<std::vector<Paragraph>> rolls)
{
    BookDescription book;
    book.name = u"書";
    book.author = u"某";
    book.dynasty = u"漢";
    book.section = section;
    book.columns = columns;
    book.rows = rows;
    for (auto& paragraphs : rolls) {
        RollDescription roll;
        roll.name = u"卷";
        roll.file = "a.txt";
        roll.paragraphs = std::move(paragraphs);
        book.rolls.push_back(std::move(roll));
    }
    return book;
}

// AddBook recurses because subBooks is filled; the 0 x 0 grid is then never laid out.
BookDescription Parent(int section, std::vector<BookDescription> subs)
{
    BookDescription book = Book(section, 0, 0, {});
    book.subBooks = std::move(subs);
    return book;
}

struct PageRow {
    uint32_t page;
    PageKind kind;
    int book;
    int roll;
    int leaf;
};

bool operator==(const PageRow& a, const PageRow& b)
{
    return a.page == b.page && a.kind == b.kind && a.book == b.book && a.roll == b.roll && a.leaf == b.leaf;
}

// GoogleTest finds this by argument-dependent lookup and prints a differing row in readable form
// instead of as raw bytes.
void PrintTo(const PageRow& r, std::ostream* os)
{
    *os << "{" << r.page << (r.kind == PageKind::Cover ? " cover" : " text") << " book " << r.book << " roll " << r.roll
        << " leaf " << r.leaf << "}";
}

TEST(CollectionPlan, NumbersBooksRollsAndPagesBySheetAndSide)
{
    CollectionDescription d;
    // A 2 x 2 grid holds 4 large characters, so the 5 of the first roll need pages 8 and 9, both
    // on sheet 2; the second roll goes to sheet 3, page 12.
    d.books.push_back(Book(1, 2, 2, { { Text(5) }, { Text(1) } }));
    d.books.push_back(Book(2, 2, 2, { { Text(1) } }));
    // The parent becomes book 3 but gets no cover or page; its sub-books are 4 and 5, which is why
    // the expected pages pass from book 2 to book 4.
    d.books.push_back(Parent(5, { Book(5, 2, 2, { { Text(1) } }), Book(5, 2, 2, { { Text(1) } }) }));
    d.books.push_back(Book(9, 2, 2, { { Text(1) } }));
    std::string error;
    std::optional<CollectionPlan> plan = PlanCollection(d, error);
    ASSERT_TRUE(plan) << error;

    std::vector<PageRow> pages;
    for (const PlannedPage& p : plan->pages)
        pages.push_back({ p.pageNumber, p.kind, p.book, p.roll, p.leaf });
    // Covers on side f of a sheet of their own (x4 + 2), rolls from side a
    // of a new sheet (x4) over sides a and b; series 2 from sheet 1001,
    // series 3 from sheet 2001.
    std::vector<PageRow> expected = {
        { 6, PageKind::Cover, 1, 1, 0 },    { 8, PageKind::Text, 1, 1, 1 },     { 9, PageKind::Text, 1, 1, 1 },
        { 12, PageKind::Text, 1, 2, 1 },    { 18, PageKind::Cover, 2, 3, 0 },   { 20, PageKind::Text, 2, 3, 1 },
        { 4006, PageKind::Cover, 4, 4, 0 }, { 4008, PageKind::Text, 4, 4, 1 },  { 4014, PageKind::Cover, 5, 5, 0 },
        { 4016, PageKind::Text, 5, 5, 1 },  { 8006, PageKind::Cover, 6, 6, 0 }, { 8008, PageKind::Text, 6, 6, 1 },
    };
    EXPECT_EQ(pages, expected);

    ASSERT_EQ(plan->books.size(), 6u);
    struct BookRow {
        int parent, series, section, firstRoll, lastRoll;
        uint32_t firstPage, lastPage;
    };
    // Book 3 spans rolls 4 to 5 and pages 4006 to 4016, the union of the two sub-books after it.
    std::vector<BookRow> books = {
        { 0, 1, 1, 1, 2, 6, 12 },      { 0, 1, 2, 3, 3, 18, 20 },     { 0, 2, 5, 4, 5, 4006, 4016 },
        { 3, 2, 5, 4, 4, 4006, 4008 }, { 3, 2, 5, 5, 5, 4014, 4016 }, { 0, 3, 9, 6, 6, 8006, 8008 },
    };
    for (size_t i = 0; i < books.size(); ++i) {
        const PlannedBook& b = plan->books[i];
        SCOPED_TRACE("book " + std::to_string(i + 1));
        EXPECT_EQ(b.number, static_cast<int>(i + 1));
        EXPECT_EQ(b.parent, books[i].parent);
        EXPECT_EQ(b.series, books[i].series);
        EXPECT_EQ(b.section, books[i].section);
        EXPECT_EQ(b.firstRoll, books[i].firstRoll);
        EXPECT_EQ(b.lastRoll, books[i].lastRoll);
        EXPECT_EQ(b.firstPage, books[i].firstPage);
        EXPECT_EQ(b.lastPage, books[i].lastPage);
    }
    ASSERT_EQ(plan->rolls.size(), 6u);
    EXPECT_EQ(plan->Roll(1).firstPage, 6u); // the first roll holds the cover
    EXPECT_EQ(plan->Roll(1).lastPage, 9u);
    EXPECT_EQ(plan->Roll(2).firstPage, 12u);
    // Rolls belong to the sub-book that holds them, not to parent 3.
    EXPECT_EQ(plan->Roll(4).book, 4);
    EXPECT_EQ(plan->Roll(5).book, 5);
}

TEST(CollectionPlan, RunningNumbersGoOnThroughARollAndStartAgainInTheNext)
{
    CollectionDescription d;
    Paragraph withPicture = Text(1);
    withPicture.items.push_back({ U'\U00020BB7', TextClass::Main, true });
    withPicture.items.push_back({ kBlankCell, TextClass::Main, false });
    withPicture.items.push_back({ U'丙', TextClass::Main, false });
    // Roll 1, page 1: 3 main and 2 notes; page 2: 1 main, a picture, a
    // blank and 1 main (the picture and the blank take no number); page 3:
    // 1 main; roll 2: 2 main.
    d.books.push_back(Book(1, 1, 4, { { Text(3, 2), withPicture, Text(1) }, { Text(2) } }));
    std::string error;
    std::optional<CollectionPlan> plan = PlanCollection(d, error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->pages.size(), 5u);
    std::vector<std::pair<uint32_t, uint32_t>> bases;
    for (const PlannedPage& p : plan->pages)
        bases.emplace_back(p.mainBase, p.smallBase);
    // The first pair is the cover. The third text page starts at 5 = 3 + 2 large characters, and
    // roll 2 starts again from 0.
    std::vector<std::pair<uint32_t, uint32_t>> expected = { { 0, 0 }, { 0, 0 }, { 3, 2 }, { 5, 2 }, { 0, 0 } };
    EXPECT_EQ(bases, expected);
}

struct LimitCase {
    const char* name;
    int columns;
    int rows;
    size_t characters;
    const char* error; // null when the plan holds
};

class CollectionPlanLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CollectionPlanLimit, HoldsUpToItsLimit)
{
    const LimitCase& c = GetParam();
    CollectionDescription d;
    // The 1 x 1 grid uses up the sheets long before the running numbers; the 50 x 100 grid packs
    // 5000 large characters to a page, so 65536 need only 14 pages and the running numbers give
    // out first.
    d.books.push_back(Book(1, c.columns, c.rows, { { Text(c.characters) } }));
    std::string error;
    std::optional<CollectionPlan> plan = PlanCollection(d, error);
    if (!c.error) {
        EXPECT_TRUE(plan) << error;
        return;
    }
    EXPECT_FALSE(plan);
    // Only a part of the message is compared, as Fail puts the roll's name and file before it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// A series has sheets 1 to 999: the cover takes one, a roll of one
// character per page 998 more for 1996 pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionPlanLimit,
    ::testing::Values(LimitCase { "LastSheetOfTheSeries", 1, 1, 1996, nullptr },
                      LimitCase { "SeriesOutOfSheets", 1, 1, 1997, "series 1 needs more than 999 sheets" },
                      LimitCase { "LastRunningNumber", 50, 100, 65535, nullptr },
                      LimitCase { "RunningNumbersOutOfRange", 50, 100, 65536, "more than 65535 characters of one size" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
