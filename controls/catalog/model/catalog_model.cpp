/*
 * Keeps a reading position in the catalogue and answers questions about books and rolls. Locate
 * finds the roll holding a page by binary search, loads that roll's book, picks the roll within
 * the book, then rebuilds the path text and records the page in the history. The Select methods
 * change the path without locating a page, and the List methods leave the position alone. Files
 * are opened anew for each operation, so no table stays open between calls.
 */
#include "controls/catalog/model/catalog_model.h"

#include "controls/catalog/model/catalog_files.h"
#include "controls/catalog/model/catalog_names.h"
#include "controls/catalog/model/catalog_text.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Page fields of a roll while probing; a record that cannot be read counts
// as a roll without pages.
int32_t FirstPageAt(CRollFile& rolls, int64_t roll)
{
    return rolls.Read(roll) ? rolls.FirstPage() : 0;
}

int32_t LastPageAt(CRollFile& rolls, int64_t roll)
{
    return rolls.Read(roll) ? rolls.LastPage() : 0;
}

// The names of the levels joined by commas.
std::u16string JoinPath(std::initializer_list<std::u16string_view> parts)
{
    // Empty parts keep their comma: "a", "" and "b" give "a,,b", so a level keeps its place in the
    // path.
    std::u16string path;
    for (const std::u16string_view* part = parts.begin(); part != parts.end(); ++part) {
        if (part != parts.begin())
            path += u',';
        path += *part;
    }
    return path;
}

std::unique_ptr<CCatalogList> NullWhenEmpty(std::unique_ptr<CCatalogList> list)
{
    return list->entries.empty() ? nullptr : std::move(list);
}

} // namespace

void CCatalogModel::SetRoot(const std::filesystem::path& installationFolder)
{
    m_root = installationFolder;
}

std::u16string_view CCatalogModel::SeriesName() const
{
    return CatalogSeriesName(m_series);
}

std::u16string_view CCatalogModel::SectionName() const
{
    return CatalogSectionName(m_section);
}

int32_t CCatalogModel::Locate(int32_t page)
{
    int32_t flags = 0;
    m_currentPage = page;

    // A page that no roll holds (or whose book record is unreadable) keeps
    // the whole position, roll included.
    FoundRoll found = FindBookOfPage(page);
    bool placed = found.position != -1 && ReadBook(found.book);

    // The neighbours are those of the book just read, or of the former one when nothing was
    // placed. The test against INT32_MAX keeps m_book + 1 from overflowing.
    if (m_book < INT32_MAX && BookFirstPage(m_book + 1) != 0)
        flags |= kNextBook;
    if (m_book > 1 && BookFirstPage(m_book - 1) != 0)
        flags |= kPrevBook;

    // Needs the roll range that ReadBook has just stored.
    if (placed)
        FindRoll(page);
    if (m_roll < m_lastRoll)
        flags |= kNextRoll;
    if (m_firstRoll < m_roll)
        flags |= kPrevRoll;

    BuildPath();
    // The page is recorded even when no roll holds it.
    m_history.Push(page);
    m_pagePos = flags;
    return flags;
}

CCatalogModel::FoundRoll CCatalogModel::FindBookOfPage(int32_t page) const
{
    // Binary search over the rolls, which lie in ascending page order;
    // rolls without pages are stepped over while probing.
    CRollFile rolls(m_root);
    int64_t lo = 1;
    int64_t hi = rolls.Count();
    while (hi >= lo) {
        // The sum is 64 bits wide, so it cannot overflow even with INT32_MAX rolls.
        const int64_t mid = (lo + hi) / 2;
        int64_t at = mid;
        int32_t first = FirstPageAt(rolls, at);
        // Take roll 1 with pages 1 to 10, roll 2 without pages and roll 3 with 11 to 20, and look
        // for page 15. The first probe is roll 2; stepping up finds first page 11, stepping down
        // finds last page 10, so the search goes on above 2 and ends at roll 3.
        while (first == 0 && at < hi)
            first = FirstPageAt(rolls, ++at);
        // No roll from mid to the top of the range has pages: the page can
        // only lie below mid.
        if (first == 0 || page < first) {
            hi = mid - 1;
            continue;
        }
        at = mid;
        int32_t last = LastPageAt(rolls, at);
        while (last == 0 && at > lo)
            last = LastPageAt(rolls, --at);
        if (last >= page)
            return { static_cast<int32_t>(mid), rolls.Read(mid) ? rolls.BookNumber() : 0 };
        lo = mid + 1;
    }
    return {};
}

bool CCatalogModel::ReadBook(int32_t book)
{
    CBookFile books(m_root);
    // A failed read returns before any member has changed, which keeps the former position intact.
    if (!books.Read(book))
        return false;
    m_series = books.Series();
    m_section = books.Section();
    m_firstRoll = books.FirstRoll();
    m_lastRoll = books.LastRoll();
    m_bookPages.first = books.FirstPage();
    std::u16string name = books.Name();
    // Reading the parent replaces the current record in the same table, so the book's own fields
    // have to be taken before it. The parent's name goes in front, and the limit is applied to the
    // joined name.
    const int32_t parent = books.ParentBook();
    if (parent != 0 && books.Read(parent))
        name.insert(0, books.Name());
    m_bookName = CutUnits(name, kCatalogNameLimit);
    m_book = book;

    CRollFile rolls(m_root);
    m_bookPages.last = rolls.Read(m_lastRoll) ? rolls.LastPage() : 0;
    return true;
}

void CCatalogModel::FindRoll(int32_t page)
{
    // A book without rolls leaves the roll, its pages and its name as they were.
    if (m_firstRoll < 1)
        return;
    // The book's rolls in order: the first that holds the page, else the
    // last one read. The range is bounded by the file, whatever the record says.
    CRollFile rolls(m_root);
    // With a last roll of 2000000000 in the record and 10 rolls in the file, the loop ends at 10.
    const int64_t last = std::min<int64_t>(m_lastRoll, rolls.Count());
    for (int64_t roll = m_firstRoll; roll <= last; ++roll) {
        if (!rolls.Read(roll))
            continue;
        m_roll = static_cast<int32_t>(roll);
        m_rollPages = { rolls.FirstPage(), rolls.LastPage() };
        m_rollName = CutUnits(rolls.Name(), kCatalogNameLimit);
        if (rolls.FirstPage() <= page && page <= rolls.LastPage())
            break;
    }
}

void CCatalogModel::BuildPath()
{
    m_pathText = BuildPathText(JoinPath({ SeriesName(), SectionName(), m_bookName, m_rollName }));
}

int32_t CCatalogModel::BookFirstPage(int32_t book) const
{
    CBookFile books(m_root);
    // 0 stands both for a book that cannot be read and for one without pages.
    return books.Read(book) ? books.FirstPage() : 0;
}

int32_t CCatalogModel::RollFirstPage(int32_t roll) const
{
    CRollFile rolls(m_root);
    return rolls.Read(roll) ? rolls.FirstPage() : 0;
}

int32_t CCatalogModel::HistoryForward()
{
    // Hands back the page number only; the book, roll and path stay as they are until Locate is
    // called.
    const int32_t* page = m_history.Forward();
    return page ? *page : 0;
}

int32_t CCatalogModel::HistoryBack()
{
    const int32_t* page = m_history.Back();
    return page ? *page : 0;
}

std::unique_ptr<CCatalogList> CCatalogModel::ListBooks(int32_t section) const
{
    auto list = std::make_unique<CCatalogList>();
    CBookFile books(m_root);
    for (int32_t book = 1; book <= books.Count(); ++book) {
        if (books.Read(book) && books.ParentBook() == 0 && books.Section() == section)
            list->entries.push_back({ book, books.FirstPage(), CutUnits(books.Name(), kCatalogListNameLimit) });
    }
    // May be empty but is never null, unlike the two lists below.
    return list;
}

std::unique_ptr<CCatalogList> CCatalogModel::ListSubBooks(int32_t book) const
{
    auto list = std::make_unique<CCatalogList>();
    CBookFile books(m_root);
    // Sub-books follow their book; the first record with another parent
    // after it ends them. Top-level books are passed over.
    for (int32_t record = std::max(book, 1); record <= books.Count(); ++record) {
        if (!books.Read(record))
            continue;
        // For book 3, suppose records 4 to 7 have parents 3, 0, 3 and 5: 4 and 6 are listed, 5 is
        // passed over and 7 ends the loop. The book's own record comes first and may have a parent
        // of its own, so only later records can end the list.
        const int32_t parent = books.ParentBook();
        if (parent == book)
            list->entries.push_back({ record, books.FirstPage(), CutUnits(books.Name(), kCatalogListNameLimit) });
        else if (parent != 0 && record > book)
            break;
    }
    return NullWhenEmpty(std::move(list));
}

std::unique_ptr<CCatalogList> CCatalogModel::ListRolls(int32_t book) const
{
    CBookFile books(m_root);
    // Null means the same to the caller whether the book is unreadable, has no rolls or has only
    // hidden ones.
    if (!books.Read(book) || books.FirstRoll() < 1)
        return nullptr;
    auto list = std::make_unique<CCatalogList>();
    CRollFile rolls(m_root);
    const int64_t last = std::min<int64_t>(books.LastRoll(), rolls.Count());
    for (int64_t roll = books.FirstRoll(); roll <= last; ++roll) {
        // Hidden rolls are left out here only; FindRoll does not check for them, so Locate can
        // still land on one.
        if (rolls.Read(roll) && rolls.Hidden() == 0)
            list->entries.push_back(
                { static_cast<int32_t>(roll), rolls.FirstPage(), CutUnits(rolls.Name(), kCatalogListNameLimit) });
    }
    return NullWhenEmpty(std::move(list));
}

void CCatalogModel::SelectSeries(int32_t series)
{
    // The section, book and roll members keep their values; only the path is shortened to this
    // level.
    m_series = series;
    m_pathText = BuildPathText(SeriesName());
}

void CCatalogModel::SelectSection(int32_t section)
{
    m_section = section;
    // Has to come before the path is built, since SeriesName reads m_series.
    m_series = SeriesOfSection(section);
    m_pathText = BuildPathText(JoinPath({ SeriesName(), SectionName() }));
}

int32_t CCatalogModel::SelectBook(int32_t book)
{
    CBookFile books(m_root);
    if (!books.Read(book))
        return 0;
    // The names come from the record and not from the members, so the located series, section and
    // book are unchanged. The book's name is used without its parent's, unlike in ReadBook.
    m_pathText = BuildPathText(
        JoinPath({ CatalogSeriesName(books.Series()), CatalogSectionName(books.Section()), books.Name() }));
    return books.FirstPage();
}
