/*
 * Turns a collection description into a numbered plan in one pass over the books. PlanCollection
 * hands each top-level book to a Planner, whose AddBook records the book and then either recurses
 * into its sub-books or lets AddRolls lay out its rolls. These calls share the running sheet
 * number m_nextSheet, so books must arrive in ascending series order. The plan keeps pointers to
 * the description's books and rolls, and the description must outlive it unchanged.
 */
#include "tools/collection/collection_plan.h"

#include "platform/text/utf_conversion.h"

namespace {

// Running numbers travel in the upper 16 bits of the page header.
constexpr uint32_t kMaxRunningNumber = 0xFFFF;

class Planner {
public:
    explicit Planner(std::string& error)
        : m_error(error)
    {
    }

    bool AddBook(const BookDescription& book, int parent)
    {
        int series = SeriesOfSection(book.section);
        // A new series restarts the sheets at (series - 1) x 1000 + 1, so series 2 begins at 1001.
        // Returning to an earlier series would hand out its page numbers again.
        if (series != m_series) {
            m_series = series;
            m_nextSheet = static_cast<uint32_t>((series - 1) * kSheetsPerSeries + 1);
        }
        int firstRoll = static_cast<int>(m_plan.rolls.size()) + 1;
        m_plan.books.push_back({});
        // The number is kept rather than a reference, because the recursion below grows
        // m_plan.books and may move its elements.
        int number = static_cast<int>(m_plan.books.size());
        {
            PlannedBook& planned = m_plan.books.back();
            planned.number = number;
            planned.parent = parent;
            planned.series = series;
            planned.section = book.section;
            planned.description = &book;
        }
        if (book.subBooks.empty()) {
            if (!AddRolls(book, number))
                return false;
        } else {
            for (const BookDescription& sub : book.subBooks)
                if (!AddBook(sub, number))
                    return false;
        }
        // The book spans its rolls (a parent those of its sub-books).
        PlannedBook& planned = m_plan.books[static_cast<size_t>(number - 1)];
        planned.firstRoll = firstRoll;
        planned.lastRoll = static_cast<int>(m_plan.rolls.size());
        // Needs at least one roll below the book; firstRoll would otherwise index past the end of
        // the rolls.
        planned.firstPage = m_plan.Roll(planned.firstRoll).firstPage;
        planned.lastPage = m_plan.rolls.back().lastPage;
        return true;
    }

    CollectionPlan Take() { return std::move(m_plan); }

private:
    bool AddRolls(const BookDescription& book, int number)
    {
        int firstRoll = static_cast<int>(m_plan.rolls.size()) + 1;
        // The cover: side f of a sheet of its own.
        PlannedPage cover;
        // Sheet 1 gives page 1 x 4 + 2 = 6; the first roll then starts on sheet 2, page 8.
        cover.pageNumber = m_nextSheet++ * 4 + kSideF;
        cover.kind = PageKind::Cover;
        cover.book = number;
        cover.roll = firstRoll;
        cover.rollInBook = 1;
        m_plan.pages.push_back(cover);

        int rollInBook = 0;
        for (const RollDescription& roll : book.rolls) {
            ++rollInBook;
            std::optional<std::vector<PageItems>> pages = LayOutRoll(roll.paragraphs, book.columns, book.rows, m_error);
            if (!pages)
                return Fail(roll, m_error);
            m_plan.rolls.push_back({});
            PlannedRoll& planned = m_plan.rolls.back();
            planned.number = static_cast<int>(m_plan.rolls.size());
            planned.book = number;
            planned.description = &roll;
            // The first roll also takes in the cover page; later rolls hold UINT32_MAX until their
            // first text page is numbered.
            planned.firstPage = rollInBook == 1 ? cover.pageNumber : UINT32_MAX;

            uint32_t mainCount = 0, smallCount = 0;
            // Sides a and b of consecutive sheets.
            uint32_t firstSheet = m_nextSheet;
            // Two pages share a sheet and an odd last page takes one alone: 3 pages use 2 sheets.
            m_nextSheet += static_cast<uint32_t>((pages->size() + 1) / 2);
            for (size_t i = 0; i < pages->size(); ++i) {
                PlannedPage page;
                page.pageNumber = (firstSheet + static_cast<uint32_t>(i / 2)) * 4 + (i % 2 == 0 ? kSideA : kSideB);
                page.book = number;
                page.roll = planned.number;
                page.rollInBook = rollInBook;
                page.leaf = static_cast<int>(i / 2) + 1;
                page.columns = book.columns;
                page.rows = book.rows;
                page.mainBase = mainCount;
                page.smallBase = smallCount;
                page.items = std::move((*pages)[i]);
                // Counted after the bases are stored, so a page's bases exclude its own
                // characters.
                for (const PlacedItem& item : page.items)
                    if (!item.picture && item.character != kBlankCell)
                        ++(item.kind == CellKind::Main ? mainCount : smallCount);
                if (planned.firstPage == UINT32_MAX)
                    planned.firstPage = page.pageNumber;
                planned.lastPage = page.pageNumber;
                m_plan.pages.push_back(std::move(page));
            }
            if (mainCount > kMaxRunningNumber || smallCount > kMaxRunningNumber)
                return Fail(roll, "the roll has more than 65535 characters of one size");
        }
        // m_nextSheet is one past the last sheet used: 1000 is still allowed in series 1, while
        // 1001 means that sheet 1000 was taken.
        if (m_nextSheet > static_cast<uint32_t>(m_series * kSheetsPerSeries))
            return Fail(book.rolls.back(), "series " + std::to_string(m_series) + " needs more than 999 sheets");
        return true;
    }

    bool Fail(const RollDescription& roll, const std::string& message)
    {
        // The message may be m_error itself; the new text is complete before it is assigned.
        m_error = "roll " + plat::Utf16ToUtf8(roll.name) + " (" + roll.file + "): " + message;
        return false;
    }

    std::string& m_error;
    CollectionPlan m_plan;
    int m_series = 0;
    uint32_t m_nextSheet = 0;
};

} // namespace

std::optional<CollectionPlan> PlanCollection(const CollectionDescription& description, std::string& error)
{
    Planner planner(error);
    for (const BookDescription& book : description.books)
        if (!planner.AddBook(book, 0))
            return std::nullopt;
    return planner.Take();
}
