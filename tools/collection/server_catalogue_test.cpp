/*
 * Checks that a catalogue written by ServerCatalogueText reads back unchanged and that Parse
 * refuses records that disagree and lines that are malformed. Books() and Rolls() build one small
 * valid collection afresh on each call, so a test can alter its copy without touching another's.
 * The parametrised tests damage the records before they are written, while the broken-line and
 * fuzz tests damage the text itself. Outside the fuzz test, a refusal must also carry an expected
 * piece of the error message.
 */
#include "tools/collection/server_catalogue.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Book 1 with rolls 1 and 2; book 2, a parent of books 3 and 4, which own
// rolls 3 and 4.
std::vector<ServerCatalogueBook> Books()
{
    // The pages here must agree with Rolls(), because Parse compares them: book 2 runs from 4006,
    // where roll 3 starts, to 4033, where roll 4 ends.
    return {
        { 1, 0, 1, 1, 1, 2, 6, 20, u"論語", u"孔子弟子", u"春秋" },
        { 2, 0, 2, 5, 3, 4, 4006, 4033, u"四書章句集注", u"朱熹", u"宋" },
        { 3, 2, 2, 5, 3, 3, 4006, 4020, u"大學章句", u"朱熹", u"宋" },
        { 4, 2, 2, 5, 4, 4, 4026, 4033, u"中庸章句", u"朱熹", u"宋" },
    };
}

std::vector<ServerCatalogueRoll> Rolls()
{
    // The gaps between rolls are needed: page 14 lies after roll 1 and before roll 2, and the page
    // lookup must find nothing there.
    return {
        { 1, 1, 6, 13, u"學而第一" },
        { 2, 1, 16, 20, u"為政第二" },
        { 3, 3, 4006, 4020, u"經一章" },
        { 4, 4, 4026, 4033, u"第一章" },
    };
}

TEST(ServerCatalogue, ReadsBackWhatIsWritten)
{
    TempDir dir;
    std::filesystem::path file = dir.Path() / kServerCatalogueFile;
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // Load opens it.
    std::ofstream(file, std::ios::binary) << ServerCatalogueText(Books(), Rolls());
    std::string error;
    std::optional<ServerCatalogue> catalogue = ServerCatalogue::Load(file, error);
    ASSERT_TRUE(catalogue) << error;
    ASSERT_EQ(catalogue->Books().size(), 4u);
    ASSERT_EQ(catalogue->Rolls().size(), 4u);
    for (const ServerCatalogueBook& expected : Books()) {
        const ServerCatalogueBook* b = catalogue->Book(expected.number);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->parent, expected.parent);
        EXPECT_EQ(b->series, expected.series);
        EXPECT_EQ(b->section, expected.section);
        EXPECT_EQ(b->firstRoll, expected.firstRoll);
        EXPECT_EQ(b->lastRoll, expected.lastRoll);
        EXPECT_EQ(b->firstPage, expected.firstPage);
        EXPECT_EQ(b->lastPage, expected.lastPage);
        EXPECT_EQ(b->name, expected.name);
        EXPECT_EQ(b->author, expected.author);
        EXPECT_EQ(b->dynasty, expected.dynasty);
    }
    EXPECT_EQ(catalogue->Roll(2)->name, u"為政第二");
    // Numbers start at 1, so 0 and 5 are the nearest misses on either side of the four records.
    EXPECT_EQ(catalogue->Book(0), nullptr);
    EXPECT_EQ(catalogue->Book(5), nullptr);
    EXPECT_EQ(catalogue->Roll(5), nullptr);
}

TEST(ServerCatalogue, FindsTheRollOfAPage)
{
    std::string error;
    std::optional<ServerCatalogue> catalogue = ServerCatalogue::Parse(ServerCatalogueText(Books(), Rolls()), error);
    ASSERT_TRUE(catalogue) << error;
    struct Case {
        uint32_t page;
        int roll; // 0: none
    };
    // Both ends of a range count as inside it, so 6 and 13 give roll 1. The misses are 5 before
    // the first roll, 14 in a gap and 4034 after the last roll.
    for (const Case& c : std::vector<Case> { { 6, 1 }, { 13, 1 }, { 14, 0 }, { 16, 2 }, { 20, 2 }, { 5, 0 }, { 4020, 3 },
                                             { 4026, 4 }, { 4034, 0 } }) {
        const ServerCatalogueRoll* roll = catalogue->RollOfPage(c.page);
        EXPECT_EQ(roll ? roll->number : 0, c.roll) << "page " << c.page;
    }
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas stored here cannot capture anything.
    void (*damage)(std::vector<ServerCatalogueBook>&, std::vector<ServerCatalogueRoll>&);
    const char* message;
};

class ServerCatalogueDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ServerCatalogueDamage, IsRefused)
{
    std::vector<ServerCatalogueBook> books = Books();
    std::vector<ServerCatalogueRoll> rolls = Rolls();
    GetParam().damage(books, rolls);
    std::string error;
    EXPECT_FALSE(ServerCatalogue::Parse(ServerCatalogueText(books, rolls), error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

using Books_ = std::vector<ServerCatalogueBook>;
using Rolls_ = std::vector<ServerCatalogueRoll>;

// Some cases change two fields so that an earlier disagreement does not hide the one meant.
// RollOfAnotherBook moves book 1's last page to 4020 along with its last roll to 3, so the page
// range still matches the rolls and only the ownership is wrong. RollOutsideItsBook likewise ends
// book 1 at roll 1 and page 13, leaving roll 2 naming a book that no longer covers it.
// RollsOverlap starts roll 2 on 13, the last page of roll 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCatalogueDamage,
    ::testing::Values(
        DamageCase { "BookOutOfOrder", [](Books_& b, Rolls_&) { b[1].number = 3; }, "book 3 is out of order" },
        DamageCase { "ParentAfterIt", [](Books_& b, Rolls_&) { b[2].parent = 4; }, "not a top-level book before it" },
        DamageCase { "ParentIsASubBook", [](Books_& b, Rolls_&) { b[3].parent = 3; }, "not a top-level book before it" },
        DamageCase { "SectionOfAnotherSeries", [](Books_& b, Rolls_&) { b[0].section = 5; }, "section 5 is not one of series 1" },
        DamageCase { "NoSection", [](Books_& b, Rolls_&) { b[0].section = 0; }, "section 0 is not one of series 1" },
        DamageCase { "RollsBackwards", [](Books_& b, Rolls_&) { b[0].firstRoll = 3; }, "are not a range" },
        DamageCase { "PagesBackwards", [](Books_& b, Rolls_&) { b[0].lastPage = 5; }, "are not a range" },
        DamageCase { "MissingRoll", [](Books_& b, Rolls_&) { b[3].lastRoll = 9; }, "names roll 9, which does not exist" },
        DamageCase { "RangeNotThatOfTheRolls", [](Books_& b, Rolls_&) { b[0].lastPage = 19; }, "not that of its rolls" },
        DamageCase { "RollOfAnotherBook", [](Books_& b, Rolls_&) { b[0].lastRoll = 3; b[0].lastPage = 4020; }, "roll 3 belongs to another book" },
        DamageCase { "RollOutsideItsBook", [](Books_& b, Rolls_&) { b[0].lastRoll = 1; b[0].lastPage = 13; }, "roll 2 lies outside the rolls of its book" },
        DamageCase { "RollOutOfOrder", [](Books_&, Rolls_& r) { r[1].number = 3; }, "roll 3 is out of order" },
        DamageCase { "RollOfNoBook", [](Books_&, Rolls_& r) { r[1].book = 9; }, "names a book not listed before it" },
        DamageCase { "RollsOverlap", [](Books_&, Rolls_& r) { r[1].firstPage = 13; }, "not a range after the roll before" },
        DamageCase { "RollPagesBackwards", [](Books_&, Rolls_& r) { r[1].lastPage = 15; }, "not a range after the roll before" },
        DamageCase { "PageBeyondSevenDigits", [](Books_&, Rolls_& r) { r[3].lastPage = 40000000; }, "is not a page number" },
        DamageCase { "NameTooLong", [](Books_& b, Rolls_&) { b[0].name = std::u16string(128, u'書'); }, "1 to 127 units" },
        DamageCase { "EmptyName", [](Books_&, Rolls_& r) { r[0].name.clear(); }, "1 to 127 units" },
        DamageCase { "NoRolls", [](Books_& b, Rolls_& r) { b.clear(); r.clear(); }, "lists no books or no rolls" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerCatalogue, RefusesBrokenLines)
{
    std::string good = ServerCatalogueText(Books(), Rolls());
    // In turn: an unknown kind, a book cut short, a roll without its name, a roll with a field too
    // many, a number in letters, a negative page, and a name that stops after two bytes of a
    // three-byte UTF-8 character.
    for (const char* line : { "shelf\t1\n", "book\t5\t0\t1\t1\n", "roll\t5\t1\t30\t31\n", "roll\t5\t1\t30\t31\tx\ty\n",
                              "roll\tfive\t1\t30\t31\t卷\n", "roll\t5\t1\t-30\t31\t卷\n", "roll\t5\t1\t30\t31\t\xE5\x8D\n" }) {
        std::string error;
        EXPECT_FALSE(ServerCatalogue::Parse(good + line, error)) << line;
        // The good text holds eight records, so an appended line counted as the tenth means that
        // the writer puts out one further line of its own.
        EXPECT_NE(error.find("line 10"), std::string::npos) << error;
    }
}

TEST(ServerCatalogueFuzzSmoke, MutatedCataloguesAreReadOrRefused)
{
    std::string text = ServerCatalogueText(Books(), Rolls());
    std::vector<uint8_t> good(text.begin(), text.end());
    // The fixed seed gives the same number sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(7001);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Rounds 0, 1 and 2 make one, two and three changes, then the count starts over; each
        // round begins from the good bytes, so damage does not pile up.
        for (int changes = 1 + round % 3; changes > 0; --changes)
            MutateBytes(bytes, random);
        std::string error;
        std::optional<ServerCatalogue> catalogue =
            ServerCatalogue::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
        if (!catalogue)
            continue;
        // What is accepted links up: every roll's book and every book's rolls exist.
        for (const ServerCatalogueRoll& roll : catalogue->Rolls())
            ASSERT_TRUE(catalogue->Book(roll.book));
        for (const ServerCatalogueBook& book : catalogue->Books())
            ASSERT_TRUE(catalogue->Roll(book.firstRoll) && catalogue->Roll(book.lastRoll));
    }
}

} // namespace
