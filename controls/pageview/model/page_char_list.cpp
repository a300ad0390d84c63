/*
 * Holds the characters of a page as a list that is filled, finished, and then searched, marked and
 * drawn. Add appends items as they come; Finish first works out where each block of small text
 * ends and then sorts, since the comparison reads those end rows. Selection, lookup and text all
 * walk the sorted list and share the flag bits of its items. Positions, font heights and the
 * choice between screen and print come from the grid, which the list refers to but does not own.
 */
#include "controls/pageview/model/page_char_list.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/scoped_dc_state.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char16_t kOpenSmall = u'\uFF08';
constexpr char16_t kCloseSmall = u'\uFF09';
constexpr plat::COLORREF kCorrectionText = plat::RGB(0, 0, 0);
constexpr plat::COLORREF kCorrectionBackground = plat::RGB(255, 0, 0);

// Print order: main text goes ahead of small text whatever the column, so the small items form one
// run at the end of the list.
bool PrecedesMainFirst(const CPageCharItem& a, const CPageCharItem& b)
{
    if (a.IsMain() != b.IsMain())
        return a.IsMain();
    return PrecedesInReading(a, b);
}

} // namespace

// Compares by column, then by row, and a right with a left half by blocks, for which Finish must
// have set the end rows. Take a left half in row 2 whose block ends at row 4: a right half in row
// 3 comes before it (3 < 4), a right half in row 6 after it (4 < 6).
bool PrecedesInReading(const CPageCharItem& a, const CPageCharItem& b)
{
    if (a.column != b.column)
        return a.column < b.column;
    if ((a.IsMain() || b.IsMain()) && a.row != b.row)
        return a.row < b.row;
    if (a.kind == b.kind)
        return a.row < b.row;
    // The right half of a block of small text is read before its left half;
    // a block ends at the main text below it.
    if (a.kind == PageCharKind::SmallRight)
        return b.row >= a.row || a.row < b.endRow;
    return b.row >= a.row && a.endRow < b.row;
}

// Keeps a reference, so the grid must outlive the list. Cells are asked for at each drawing, so a
// change of the grid's rectangle needs no new list.
CPageCharList::CPageCharList(const CPageGrid& grid)
    : m_grid(grid)
{
}

// The end row stays 0 here, because main characters further down may still be missing; Finish has
// to run after the last Add.
void CPageCharList::Add(int32_t row, int32_t column, PageCharKind kind, char16_t character, int32_t runningNumber,
    bool hit)
{
    CPageCharItem item;
    item.column = column;
    item.row = row;
    item.character = character;
    item.kind = kind;
    item.runningNumber = runningNumber;
    item.flags = hit ? kCharHit : 0;
    m_items.push_back(item);
    if (kind == PageCharKind::Main)
        m_hasMain = true;
    else
        m_hasSmall = true;
}

void CPageCharList::Finish()
{
    std::vector<std::pair<int32_t, int32_t>> mainCells;
    for (const CPageCharItem& item : m_items) {
        if (item.IsMain())
            mainCells.emplace_back(item.column, item.row);
    }
    std::sort(mainCells.begin(), mainCells.end());
    for (CPageCharItem& item : m_items) {
        if (item.IsMain())
            continue;
        auto below = std::lower_bound(mainCells.begin(), mainCells.end(), std::make_pair(item.column, item.row));
        // The search can run on into the next column, hence the column test. With main text at
        // column 2, row 9 and column 3, row 9, small text at column 2, row 5 gets 9, while at row
        // 12 it lands on column 3 and gets kNoEndRow.
        item.endRow = below != mainCells.end() && below->first == item.column ? below->second : kNoEndRow;
    }

    // An insertion sort: each item moves back to stand after the nearest
    // earlier item that precedes it. The relation of the two halves is not
    // a strict weak order, so a library sort cannot take it; pages come
    // nearly in order, which keeps this close to linear.
    auto precedes = m_grid.Style() == PageStyle::Print ? PrecedesMainFirst : PrecedesInReading;
    for (size_t i = 1; i < m_items.size(); ++i) {
        CPageCharItem item = m_items[i];
        size_t j = i;
        // Items of which neither precedes the other, such as two of one kind in the same cell,
        // change places here: the one added later stands first and is the one FindAt returns.
        while (j > 0 && !precedes(m_items[j - 1], item)) {
            m_items[j] = m_items[j - 1];
            --j;
        }
        m_items[j] = item;
    }

    // Counts only the main items at the head of the list. In print that is all main text; without
    // small text it equals the size of the list.
    m_firstSmall = 0;
    while (m_firstSmall < m_items.size() && m_items[m_firstSmall].IsMain())
        ++m_firstSmall;
}

void CPageCharList::Clear()
{
    // The font cache is left alone, so the next page can be drawn with the fonts already made.
    m_items.clear();
    m_firstSmall = 0;
    m_hasMain = false;
    m_hasSmall = false;
}

void CPageCharList::ClearSelection()
{
    for (CPageCharItem& item : m_items)
        item.flags &= ~kCharSelected;
}

bool CPageCharList::AnySelected() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const CPageCharItem& item) { return item.flags & kCharSelected; });
}

// Marks column1 from row1 down, column2 as far as row2, and the columns between them whole. If
// column1 is greater than column2 nothing is marked, though clearFirst still clears.
void CPageCharList::SelectRange(int32_t row1, int32_t column1, int32_t row2, int32_t column2, uint32_t flags,
    bool clearFirst)
{
    for (CPageCharItem& item : m_items) {
        if (clearFirst)
            item.flags &= ~flags;
        if (item.column < column1 || item.column > column2)
            continue;
        bool marked = false;
        if (column1 == column2)
            marked = item.row >= std::min(row1, row2) && item.row <= std::max(row1, row2);
        else if (item.column == column1)
            marked = item.row >= row1;
        else if (item.column == column2)
            marked = item.row <= row2;
        else
            marked = true;
        if (marked)
            item.flags |= flags;
    }
}

const CPageCharItem* CPageCharList::FindAt(int32_t row, int32_t column, bool leftHalf) const
{
    const PageCharKind half = leftHalf ? PageCharKind::SmallLeft : PageCharKind::SmallRight;
    for (const CPageCharItem& item : m_items) {
        if (item.row == row && item.column == column && (item.kind == PageCharKind::Main || item.kind == half))
            return &item;
    }
    return nullptr;
}

CPageCharItem* CPageCharList::FindAt(int32_t row, int32_t column, bool leftHalf)
{
    // The cast only takes off the const that as_const put on, so both overloads share one search.
    return const_cast<CPageCharItem*>(std::as_const(*this).FindAt(row, column, leftHalf));
}

std::u16string CPageCharList::SelectedText() const
{
    std::u16string text;
    bool any = false;
    bool lastSmall = false;
    for (const CPageCharItem& item : m_items) {
        if (!(item.flags & kCharSelected))
            continue;
        const bool small = !item.IsMain();
        // Small items that follow each other in the list share one pair of brackets, even across
        // halves or columns.
        if (small && (!any || !lastSmall))
            text += kOpenSmall;
        else if (!small && any && lastSmall)
            text += kCloseSmall;
        text += item.character;
        any = true;
        lastSmall = small;
    }
    if (any && lastSmall)
        text += kCloseSmall;
    return text;
}

plat::Font CPageCharList::ClassFont(bool main, const CPageRenderSettings& settings) const
{
    const int32_t height = m_grid.FontHeight(main);
    // Print takes bold and the default face whatever the settings say.
    if (m_grid.Style() == PageStyle::Print)
        return m_fonts.Get(height, plat::FW_BOLD, 0, kDefaultPageFace);
    return m_fonts.Get(height, settings.FontWeight(), settings.Italic(), settings.FontFace());
}

// The caller must have selected the font of the item's class and set the background mode. An item
// for which the grid gives no cell is not drawn.
void CPageCharList::DrawItem(plat::DC& dc, const CPageCharItem& item, const CPageRenderSettings& settings) const
{
    const std::optional<plat::Rect> cell = m_grid.CellRect(item.row, item.column, ToCellKind(item.kind));
    if (!cell)
        return;
    const std::u16string_view text(&item.character, 1);
    if (m_grid.Style() == PageStyle::Print) {
        // Black on paper, moved to the middle of the cell.
        const int32_t height = m_grid.FontHeight(item.IsMain());
        // The font height stands in for the width of a character, taken as square: a cell 40 wide
        // and a height of 30 move the text by 5.
        dc.TextOut(cell->left + (cell->Width() - height) / 2, cell->top + 1, text);
        return;
    }
    // Selection and hits win over the correction colours. Colours are set for each item, as the
    // one before may have left others.
    if (item.flags & (kCharSelected | kCharHit)) {
        dc.SetTextColor(settings.HighlightText());
        dc.SetBkColor(settings.HighlightBackground());
    } else if (item.flags & kCharCorrected) {
        dc.SetTextColor(kCorrectionText);
        dc.SetBkColor(kCorrectionBackground);
    } else {
        dc.SetTextColor(settings.TextColour());
        dc.SetBkColor(settings.PageBackground());
    }
    dc.TextOut(cell->left, cell->top, text);
}

void CPageCharList::DrawAll(plat::DC& dc, const CPageRenderSettings& settings) const
{
    ScopedDcState state(dc);
    if (m_grid.Style() == PageStyle::Print) {
        dc.SetBkMode(plat::TRANSPARENT);
        dc.SetTextColor(plat::RGB(0, 0, 0));
    } else {
        dc.SetBkMode(plat::OPAQUE);
    }
    // One pass for each class selects each font once, not at every change of class in the list.
    for (bool main : { true, false }) {
        if (main ? !m_hasMain : !m_hasSmall)
            continue;
        dc.SelectObject(ClassFont(main, settings));
        for (const CPageCharItem& item : m_items) {
            if (item.IsMain() == main)
                DrawItem(dc, item, settings);
        }
    }
}

void CPageCharList::DrawOne(plat::DC& dc, const CPageCharItem& item, const CPageRenderSettings& settings) const
{
    ScopedDcState state(dc);
    dc.SetBkMode(m_grid.Style() == PageStyle::Print ? plat::TRANSPARENT : plat::OPAQUE);
    if (m_grid.Style() == PageStyle::Print)
        dc.SetTextColor(plat::RGB(0, 0, 0));
    dc.SelectObject(ClassFont(item.IsMain(), settings));
    DrawItem(dc, item, settings);
}
