#include "controls/catalog/model/catalog_model.h"
#include "controls/catalog/model/catalog_text.h"

#include "tools/fixtures/catalogue_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace {

constexpr int32_t kNR = CCatalogModel::kNextRoll;
constexpr int32_t kPR = CCatalogModel::kPrevRoll;
constexpr int32_t kNB = CCatalogModel::kNextBook;
constexpr int32_t kPB = CCatalogModel::kPrevBook;

// A model over the sample catalogue, written below a "Database" folder so
// that the lower-case names the model asks for are matched ignoring case.
class CatalogModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteCatalogueFiles(m_dir.Path() / "Database", SampleCatalogue()));
        m_model.SetRoot(m_dir.Path());
    }

    TempDir m_dir;
    CCatalogModel m_model;
};

struct LocateCase {
    int32_t page;
    int32_t flags;
    int32_t series, section, book, roll;
    CatalogPageRange bookPages, rollPages;
    std::u16string bookName, rollName;
    std::u16string path; // as shown, before the hex form
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << "page " << c.page; }

class CatalogLocate : public CatalogModelTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(CatalogLocate, PlacesThePage)
{
    const LocateCase& c = GetParam();
    EXPECT_EQ(m_model.Locate(c.page), c.flags);
    EXPECT_EQ(m_model.PagePos(), c.flags);
    EXPECT_EQ(m_model.CurrentPage(), c.page);
    EXPECT_EQ(m_model.Series(), c.series);
    EXPECT_EQ(m_model.Section(), c.section);
    EXPECT_EQ(m_model.Book(), c.book);
    EXPECT_EQ(m_model.Roll(), c.roll);
    EXPECT_EQ(m_model.BookPages().first, c.bookPages.first);
    EXPECT_EQ(m_model.BookPages().last, c.bookPages.last);
    EXPECT_EQ(m_model.RollPages().first, c.rollPages.first);
    EXPECT_EQ(m_model.RollPages().last, c.rollPages.last);
    EXPECT_EQ(m_model.BookName(), c.bookName);
    EXPECT_EQ(m_model.RollName(), c.rollName);
    EXPECT_EQ(m_model.PathText(), HexText(c.path));
}

// Pages of the sample, each located by a fresh model.
INSTANTIATE_TEST_SUITE_P(
    SampleCatalogue, CatalogLocate,
    ::testing::Values(
        // Book 1: first, middle and last roll; no book before it.
        LocateCase{ 400, kNR | kNB, 1, 1, 1, 1, { 400, 460 }, { 400, 420 }, u"周易注疏十三經本", u"卷一乾坤二卦",
                    u"初編,經部,周易注疏十三經本,卷一乾坤二卦" },
        // 21 units: shown whole.
        LocateCase{ 430, kNR | kPR | kNB, 1, 1, 1, 2, { 400, 460 }, { 424, 440 }, u"周易注疏十三經本", u"卷二屯蒙需訟",
                    u"初編,經部,周易注疏十三經本,卷二屯蒙需訟" },
        LocateCase{ 460, kPR | kNB, 1, 1, 1, 3, { 400, 460 }, { 444, 460 }, u"周易注疏十三經本", u"卷三師比小畜",
                    u"初編,經部,周易注疏十三經本,卷三師比小畜" },
        // A book whose last roll is hidden: its pages are still found.
        LocateCase{ 505, kNR | kNB | kPB, 1, 2, 2, 4, { 500, 520 }, { 500, 510 }, u"史記", u"史記序",
                    u"初編,史部,史記,史記序" },
        LocateCase{ 515, kPR | kNB | kPB, 1, 2, 2, 5, { 500, 520 }, { 512, 520 }, u"史記", u"史記目錄",
                    u"初編,史部,史記,史記目錄" },
        // Sub-books carry their parent's name before their own.
        LocateCase{ 600, kNR | kNB | kPB, 1, 2, 3, 6, { 600, 680 }, { 600, 640 }, u"史記本紀", u"卷一五帝本紀",
                    u"初編,史部,史記本紀,卷一五帝本紀" },
        // Past the roll without pages in the middle of the sub-book.
        LocateCase{ 760, kPR | kNB | kPB, 1, 2, 4, 10, { 700, 780 }, { 744, 780 }, u"史記列傳", u"卷六十二管晏列傳",
                    u"初編,史部,史記列傳,卷六十二管晏列傳" },
        LocateCase{ 740, kNR | kNB | kPB, 1, 2, 4, 8, { 700, 780 }, { 700, 740 }, u"史記列傳", u"卷六十一伯夷列傳",
                    u"初編,史部,史記列傳,卷六十一伯夷列傳" },
        // 30 units: the first 24 and "...".
        LocateCase{ 820, kNB | kPB, 2, 7, 5, 11, { 800, 840 }, { 800, 840 }, u"抱朴子內篇金丹黃白仙藥論仙對俗",
                    u"卷一暢玄論仙對俗", u"續編,子部,抱朴子內篇金丹黃白仙藥論仙對俗,卷一..." },
        // The cut would split U+2000B: 23 units and "...".
        LocateCase{ 860, kNB | kPB, 2, 8, 6, 12, { 850, 870 }, { 850, 870 },
                    u"樂府詩集郊廟歌辭燕射歌辭鼓吹曲辭橫\U0002000B吹曲辭", u"卷一",
                    u"續編,集部,樂府詩集郊廟歌辭燕射歌辭鼓吹曲辭橫..." },
        // The last book with pages: the book after it has none, so no next
        // book. Rolls without pages follow at the end of the file.
        LocateCase{ 900, kNR | kPB, 3, 9, 7, 13, { 900, 980 }, { 900, 940 }, u"詩經集傳", u"卷一周南",
                    u"三編,經部,詩經集傳,卷一周南" },
        LocateCase{ 950, kPR | kPB, 3, 9, 7, 14, { 900, 980 }, { 944, 980 }, u"詩經集傳", u"卷二召南",
                    u"三編,經部,詩經集傳,卷二召南" },
        LocateCase{ 980, kPR | kPB, 3, 9, 7, 14, { 900, 980 }, { 944, 980 }, u"詩經集傳", u"卷二召南",
                    u"三編,經部,詩經集傳,卷二召南" },
        // Pages no roll holds, page 0 among them, leave the fresh model
        // without a position; book 1 is the next book from there.
        LocateCase{ 0, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," },
        LocateCase{ 422, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," },
        LocateCase{ 942, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," },
        LocateCase{ 990, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," },
        LocateCase{ -4, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," },
        LocateCase{ INT32_MAX, kNB, 0, 0, 0, 0, {}, {}, u"", u"", u",,," }),
    [](const ::testing::TestParamInfo<LocateCase>& info) {
        return info.param.page < 0 ? "minus" + std::to_string(-info.param.page) : std::to_string(info.param.page);
    });

TEST_F(CatalogModelTest, PageNoRollHoldsKeepsThePosition)
{
    ASSERT_EQ(m_model.Locate(505), kNR | kNB | kPB);
    const std::u16string path = m_model.PathText();
    for (int32_t page : { 422, 0, 942, 5000 }) {
        SCOPED_TRACE(page);
        EXPECT_EQ(m_model.Locate(page), kNR | kNB | kPB);
        EXPECT_EQ(m_model.CurrentPage(), page);
        EXPECT_EQ(m_model.Series(), 1);
        EXPECT_EQ(m_model.Section(), 2);
        EXPECT_EQ(m_model.Book(), 2);
        EXPECT_EQ(m_model.Roll(), 4);
        EXPECT_EQ(m_model.RollName(), u"史記序");
        EXPECT_EQ(m_model.PathText(), path);
    }
    // Moving on within the same book changes only the roll.
    EXPECT_EQ(m_model.Locate(516), kPR | kNB | kPB);
    EXPECT_EQ(m_model.Book(), 2);
    EXPECT_EQ(m_model.Roll(), 5);
}

TEST_F(CatalogModelTest, LocatedPagesMakeTheHistory)
{
    EXPECT_EQ(m_model.HistoryBits(), 0);
    EXPECT_EQ(m_model.HistoryBack(), 0);
    for (int32_t page : { 400, 422, 760 })
        m_model.Locate(page);
    EXPECT_EQ(m_model.HistoryBits(), CPageHistory::kCanGoBack);
    EXPECT_EQ(m_model.HistoryBack(), 422);
    EXPECT_EQ(m_model.HistoryBack(), 400);
    EXPECT_EQ(m_model.HistoryBack(), 0);
    EXPECT_EQ(m_model.HistoryBits(), CPageHistory::kCanGoForward);
    EXPECT_EQ(m_model.HistoryForward(), 422);
    // The host shows the page stepped to and reports it: nothing is dropped.
    m_model.Locate(422);
    EXPECT_EQ(m_model.HistoryBits(), CPageHistory::kCanGoBack | CPageHistory::kCanGoForward);
    EXPECT_EQ(m_model.HistoryForward(), 760);
    EXPECT_EQ(m_model.HistoryForward(), 0);
}

struct Entry {
    int32_t number;
    int32_t firstPage;
    std::u16string name;

    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.number << ", " << e.firstPage << "}"; }

// The entries of a list; nullopt for a null list.
std::optional<std::vector<Entry>> Entries(const std::unique_ptr<CCatalogList>& list)
{
    if (!list)
        return std::nullopt;
    std::vector<Entry> entries;
    for (const CCatalogEntry& e : list->entries)
        entries.push_back({ e.number, e.firstPage, e.name });
    EXPECT_EQ(list->Count(), static_cast<int32_t>(entries.size()));
    return entries;
}

TEST_F(CatalogModelTest, Lists)
{
    using Entries_ = std::optional<std::vector<Entry>>;
    struct Case {
        const char* what;
        Entries_ (*list)(const CCatalogModel&, int32_t);
        int32_t argument;
        Entries_ expected;
    };
    auto books = [](const CCatalogModel& m, int32_t n) { return Entries(m.ListBooks(n)); };
    auto subBooks = [](const CCatalogModel& m, int32_t n) { return Entries(m.ListSubBooks(n)); };
    auto rolls = [](const CCatalogModel& m, int32_t n) { return Entries(m.ListRolls(n)); };
    const std::vector<Entry> none;
    const Case cases[] = {
        { "books of section 1", books, 1, std::vector<Entry>{ { 1, 400, u"周易注疏十三經本" } } },
        // Sub-books are not books of their section.
        { "books of section 2", books, 2, std::vector<Entry>{ { 2, 500, u"史記" } } },
        { "books of an empty section", books, 3, none },
        { "books of section 12", books, 12, std::vector<Entry>{ { 8, 0, u"楚辭補注" } } },
        { "books of section 0", books, 0, none },
        { "sub-books", subBooks, 2, std::vector<Entry>{ { 3, 600, u"本紀" }, { 4, 700, u"列傳" } } },
        { "sub-books of a book without", subBooks, 1, std::nullopt },
        { "sub-books of a sub-book", subBooks, 3, std::nullopt },
        { "sub-books of the last book", subBooks, 8, std::nullopt },
        { "sub-books of no book", subBooks, 9, std::nullopt },
        // The hidden roll is missing.
        { "rolls with a hidden one", rolls, 2, std::vector<Entry>{ { 4, 500, u"史記序" } } },
        { "rolls of a sub-book", rolls, 3, std::vector<Entry>{ { 6, 600, u"卷一五帝本紀" }, { 7, 644, u"卷二夏本紀" } } },
        { "rolls with one without pages", rolls, 4,
          std::vector<Entry>{ { 8, 700, u"卷六十一伯夷列傳" }, { 9, 0, u"卷六十一補" }, { 10, 744, u"卷六十二管晏列傳" } } },
        { "rolls not digitised", rolls, 8,
          std::vector<Entry>{ { 15, 0, u"卷一離騷" }, { 16, 0, u"卷二九歌" }, { 17, 0, u"卷三天問" } } },
        { "rolls of book 0", rolls, 0, std::nullopt },
        { "rolls of no book", rolls, 9, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list(m_model, c.argument), c.expected) << c.what;
}

TEST_F(CatalogModelTest, FirstPagesOfBooksAndRolls)
{
    const std::pair<int32_t, int32_t> books[] = { { INT32_MIN, 0 }, { 0, 0 }, { 1, 400 }, { 2, 500 }, { 3, 600 },
                                                  { 4, 700 }, { 7, 900 }, { 8, 0 }, { 9, 0 }, { INT32_MAX, 0 } };
    for (auto [book, first] : books)
        EXPECT_EQ(m_model.BookFirstPage(book), first) << "book " << book;
    const std::pair<int32_t, int32_t> rolls[] = { { -1, 0 }, { 0, 0 }, { 1, 400 }, { 5, 512 }, { 9, 0 },
                                                  { 10, 744 }, { 14, 944 }, { 17, 0 }, { 18, 0 } };
    for (auto [roll, first] : rolls)
        EXPECT_EQ(m_model.RollFirstPage(roll), first) << "roll " << roll;
}

// What the control asks for at each position: the first pages of the
// neighbouring books and rolls, 0 at the ends.
TEST_F(CatalogModelTest, NeighbourPages)
{
    struct Case {
        int32_t page;
        int32_t prevBook, nextBook, prevRoll, nextRoll;
    } cases[] = {
        { 400, 0, 500, 0, 424 },
        { 430, 0, 500, 400, 444 },
        { 505, 400, 600, 444, 512 },
        // The roll after a book's last is the next book's first.
        { 760, 600, 800, 0, 800 },
        { 950, 850, 0, 900, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        m_model.Locate(c.page);
        EXPECT_EQ(m_model.BookFirstPage(m_model.Book() - 1), c.prevBook);
        EXPECT_EQ(m_model.BookFirstPage(m_model.Book() + 1), c.nextBook);
        EXPECT_EQ(m_model.RollFirstPage(m_model.Roll() - 1), c.prevRoll);
        EXPECT_EQ(m_model.RollFirstPage(m_model.Roll() + 1), c.nextRoll);
    }
}

TEST_F(CatalogModelTest, SelectionsChangeThePathOnly)
{
    const int32_t flags = m_model.Locate(760);
    struct Case {
        const char* what;
        void (*select)(CCatalogModel&);
        int32_t series, section;
        std::u16string path;
    } cases[] = {
        { "series", [](CCatalogModel& m) { m.SelectSeries(2); }, 2, 2, u"續編" },
        { "section", [](CCatalogModel& m) { m.SelectSection(7); }, 2, 7, u"續編,子部" },
        { "section of series 3", [](CCatalogModel& m) { m.SelectSection(12); }, 3, 12, u"三編,集部" },
        // A sub-book shows its own name here.
        { "sub-book", [](CCatalogModel& m) { EXPECT_EQ(m.SelectBook(4), 700); }, 3, 12, u"初編,史部,列傳" },
        { "long book", [](CCatalogModel& m) { EXPECT_EQ(m.SelectBook(5), 800); }, 3, 12,
          u"續編,子部,抱朴子內篇金丹黃白仙藥論仙對俗" },
        { "book without pages", [](CCatalogModel& m) { EXPECT_EQ(m.SelectBook(8), 0); }, 3, 12, u"三編,集部,楚辭補注" },
        // No such book: the path stays.
        { "no book", [](CCatalogModel& m) { EXPECT_EQ(m.SelectBook(9), 0); }, 3, 12, u"三編,集部,楚辭補注" },
        { "book 0", [](CCatalogModel& m) { EXPECT_EQ(m.SelectBook(0), 0); }, 3, 12, u"三編,集部,楚辭補注" },
        { "series 1", [](CCatalogModel& m) { m.SelectSeries(1); }, 1, 12, u"初編" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select(m_model);
        EXPECT_EQ(m_model.PathText(), HexText(c.path));
        EXPECT_EQ(m_model.Series(), c.series);
        EXPECT_EQ(m_model.Section(), c.section);
        EXPECT_EQ(m_model.CurrentPage(), 760);
        EXPECT_EQ(m_model.PagePos(), flags);
        EXPECT_EQ(m_model.Book(), 4);
        EXPECT_EQ(m_model.Roll(), 10);
    }
}

// Names longer than the model keeps are cut to 127 units, never inside a
// character outside the basic plane.
TEST(CatalogModelNames, LongNamesAreCut)
{
    const std::u16string parent(100, u'甲');
    const std::u16string own(40, u'乙');
    const std::u16string roll(130, u'丙');
    const std::u16string longRoll(300, u'戊');
    const std::u16string pairAtCut = std::u16string(126, u'丁') + u"\U0002000B";
    CatalogueDescription catalogue;
    catalogue.books.push_back({ parent, 1, std::nullopt, {},
                                { { own, 0, std::nullopt, { { roll, 10, 20 }, { pairAtCut, 24, 30 }, { longRoll, 34, 40 } }, {} } } });
    TempDir dir;
    ASSERT_TRUE(WriteCatalogueFiles(dir.Path() / "database", catalogue));
    CCatalogModel model;
    model.SetRoot(dir.Path());

    model.Locate(15);
    EXPECT_EQ(model.Book(), 2);
    EXPECT_EQ(model.BookName(), parent + own.substr(0, 27));
    EXPECT_EQ(model.RollName(), roll.substr(0, 127));
    model.Locate(25);
    EXPECT_EQ(model.RollName(), pairAtCut.substr(0, 126));
    // Lists keep names up to the tree's longest label.
    std::unique_ptr<CCatalogList> rolls = model.ListRolls(2);
    ASSERT_TRUE(rolls);
    ASSERT_EQ(rolls->Count(), 3);
    EXPECT_EQ(rolls->entries[0].name, roll);
    EXPECT_EQ(rolls->entries[2].name, longRoll.substr(0, 255));
}

// Rolls without pages anywhere in the file, alone or in runs: every page is
// placed in the roll that holds it, or nowhere.
TEST(CatalogModelSearch, RollsWithoutPagesAreSteppedOver)
{
    struct Layout {
        const char* name;
        // Per roll: first and last page (0, 0 for none); each roll is a
        // book of its own, so a wrong roll shows as a wrong book.
        std::vector<std::pair<int32_t, int32_t>> rolls;
    } layouts[] = {
        { "two empty rolls at the end", { { 10, 20 }, { 0, 0 }, { 0, 0 } } },
        { "three empty rolls at the end", { { 10, 20 }, { 24, 30 }, { 34, 40 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { "empty rolls first", { { 0, 0 }, { 0, 0 }, { 10, 20 }, { 24, 30 } } },
        { "empty run in the middle", { { 10, 20 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 24, 30 }, { 34, 40 } } },
        { "alternating", { { 0, 0 }, { 10, 12 }, { 0, 0 }, { 14, 16 }, { 0, 0 }, { 18, 20 }, { 0, 0 } } },
        { "only empty rolls", { { 0, 0 }, { 0, 0 } } },
        { "one roll", { { 10, 20 } } },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        CatalogueDescription catalogue;
        int32_t top = 0;
        for (auto [first, last] : layout.rolls) {
            catalogue.books.push_back({ u"書", 1, std::nullopt, { { u"卷", first, last } }, {} });
            top = std::max(top, last);
        }
        TempDir dir;
        ASSERT_TRUE(WriteCatalogueFiles(dir.Path() / "database", catalogue));
        for (int32_t page = 0; page <= top + 2; ++page) {
            int32_t holder = 0;
            for (size_t i = 0; i < layout.rolls.size(); ++i) {
                if (layout.rolls[i].first != 0 && layout.rolls[i].first <= page && page <= layout.rolls[i].second)
                    holder = static_cast<int32_t>(i) + 1;
            }
            CCatalogModel model;
            model.SetRoot(dir.Path());
            model.Locate(page);
            EXPECT_EQ(model.Book(), holder) << "page " << page;
            EXPECT_EQ(model.Roll(), holder) << "page " << page;
        }
    }
}

// Which files exist below the installation folder.
enum class Present { Nothing, NoDatabaseFolder, BookFiles, RollFiles, NoNameFiles, Folders };

struct MissingCase {
    const char* name;
    Present present;
    int32_t flags;        // of Locate(505)
    int32_t booksOfSection1;
    size_t subBooksOf2;    // 0 for a null list
    int32_t bookFirstPage; // of book 1
    int32_t rollFirstPage; // of roll 1
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class CatalogMissingFiles : public ::testing::TestWithParam<MissingCase> {};

TEST_P(CatalogMissingFiles, FindNothing)
{
    const MissingCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path database = dir.Path() / "database";
    if (c.present != Present::Nothing) {
        ASSERT_TRUE(WriteCatalogueFiles(dir.Path() / "other", SampleCatalogue()));
    }
    if (c.present == Present::BookFiles || c.present == Present::RollFiles || c.present == Present::NoNameFiles
        || c.present == Present::Folders)
        std::filesystem::create_directories(database);
    auto take = [&](const char* file) { std::filesystem::rename(dir.Path() / "other" / file, database / file); };
    if (c.present == Present::BookFiles) {
        take("book.idx");
        take("book.dat");
    }
    if (c.present == Present::RollFiles) {
        take("roll.idx");
        take("roll.dat");
    }
    if (c.present == Present::NoNameFiles) {
        take("book.idx");
        take("roll.idx");
    }
    if (c.present == Present::Folders) {
        for (const char* file : { "book.idx", "book.dat", "roll.idx", "roll.dat" })
            std::filesystem::create_directories(database / file);
    }

    CCatalogModel model;
    if (c.present != Present::Nothing)
        model.SetRoot(dir.Path());
    EXPECT_EQ(model.Locate(505), c.flags);
    EXPECT_EQ(model.Book(), 0);
    EXPECT_EQ(model.Roll(), 0);
    EXPECT_EQ(model.CurrentPage(), 505);
    std::unique_ptr<CCatalogList> books = model.ListBooks(1);
    ASSERT_TRUE(books);
    EXPECT_EQ(books->Count(), c.booksOfSection1);
    std::unique_ptr<CCatalogList> subBooks = model.ListSubBooks(2);
    EXPECT_EQ(subBooks ? subBooks->entries.size() : 0, c.subBooksOf2);
    EXPECT_EQ(model.ListRolls(1), nullptr);
    EXPECT_EQ(model.BookFirstPage(1), c.bookFirstPage);
    EXPECT_EQ(model.SelectBook(1), c.bookFirstPage);
    EXPECT_EQ(model.RollFirstPage(1), c.rollFirstPage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogMissingFiles,
    ::testing::Values(MissingCase{ "NoRoot", Present::Nothing, 0, 0, 0, 0, 0 },
                      MissingCase{ "NoDatabaseFolder", Present::NoDatabaseFolder, 0, 0, 0, 0, 0 },
                      // Book 1 exists, so a next book does; no roll places the page.
                      MissingCase{ "OnlyBookFiles", Present::BookFiles, kNB, 1, 2, 400, 0 },
                      // The roll is found but its book is not.
                      MissingCase{ "OnlyRollFiles", Present::RollFiles, 0, 0, 0, 0, 400 },
                      // Every record names a text the missing string files would hold.
                      MissingCase{ "NoNameFiles", Present::NoNameFiles, 0, 0, 0, 0, 0 },
                      MissingCase{ "FoldersInstead", Present::Folders, 0, 0, 0, 0, 0 }),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Without an installation folder the model opens nothing, not even a
// catalogue below the working folder.
TEST(CatalogModelRoot, EmptyRootIgnoresTheWorkingFolder)
{
    TempDir dir;
    ASSERT_TRUE(WriteCatalogueFiles(dir.Path() / "database", SampleCatalogue()));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    CCatalogModel model;
    model.SetRoot("");
    const int32_t flags = model.Locate(505);
    const int32_t first = model.BookFirstPage(1);
    std::filesystem::current_path(before);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(model.Book(), 0);
    EXPECT_EQ(first, 0);
}

} // namespace
