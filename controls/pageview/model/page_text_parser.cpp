/*
 * Builds the page model from a plain page-text record and answers questions about it. Parse sets
 * up the grid, then adds the characters with their hit marks, then the glyph pictures; Draw paints
 * them in that order too. Lookups turn a point into a cell through the grid and then search the
 * characters. Hit marks are settled while Parse adds characters, so SetHits has to come before it.
 */
#include "controls/pageview/model/page_text_parser.h"

#include "controls/pageview/model/page_render_settings.h"

#include <algorithm>

CPageTextParser::CPageTextParser(PageStyle style)
    : m_grid(style)
    , m_chars(m_grid)
    , m_glyphs(m_grid)
{
}

void CPageTextParser::SetRectangle(const plat::Rect& rect)
{
    m_grid.SetRectangle(rect);
}

// The high 16 bits of hitWord give the number of ranges, cut to those really passed; the low 16
// bits name the series, 1 for main text and 0 for the rest. Thus 2 << 16 | 1 means two ranges in
// the main text. With another series value nothing is a hit.
void CPageTextParser::SetHits(std::span<const HitRange> ranges, uint32_t hitWord)
{
    const size_t count = std::min<size_t>(hitWord >> 16, ranges.size());
    m_ranges.assign(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(count));
    const uint32_t series = hitWord & 0xFFFF;
    m_hitsCountMain = series == 1 ? std::optional<bool>(true) : series == 0 ? std::optional<bool>(false) : std::nullopt;
    m_currentRange = 0;
}

// Moves m_currentRange forward and never back, so numbers of the counted series must arrive in
// ascending order. With ranges 3..4 and 16..18, number 4 is a hit and advances to the second
// range, 5 to 15 are none, and 16 is a hit again. Characters of the other series return early and
// leave the position alone.
bool CPageTextParser::IsHit(bool main, int32_t runningNumber)
{
    if (!m_hitsCountMain || *m_hitsCountMain != main)
        return false;
    // Ranges come in ascending order. One that is empty or already passed
    // can never be hit; it is skipped so that the ranges after it still are.
    const int64_t number = runningNumber;
    // Worked out in 64 bits, so that a large first number plus its count cannot overflow.
    auto last = [](const HitRange& r) { return int64_t { r.firstRunningNumber } + int64_t { r.count } - 1; };
    while (m_currentRange < m_ranges.size()
        && (m_ranges[m_currentRange].count == 0 || last(m_ranges[m_currentRange]) < number))
        ++m_currentRange;
    if (m_currentRange >= m_ranges.size())
        return false;
    const HitRange& range = m_ranges[m_currentRange];
    if (number < int64_t { range.firstRunningNumber })
        return false;
    if (number == last(range))
        ++m_currentRange;
    return true;
}

bool CPageTextParser::Parse(const uint8_t* bytes, size_t count)
{
    // Emptied before the record is read, so a record that fails leaves no page and Draw paints
    // nothing. The range position restarts as well, which lets the same hits mark the next page.
    m_chars.Clear();
    m_glyphs.Clear();
    m_grid.Reset();
    m_hasPage = false;
    m_currentRange = 0;

    PageTextRecord record;
    if (ReadPageTextRecord(bytes, count, record) != PageTextStatus::Ok)
        return false;

    m_grid.SetLayout(record.header.sideWord, !record.pictureLayout);
    m_grid.SetColumns(record.columns);
    m_grid.SetRows(record.rows);
    m_grid.SetRaisedTopRow(record.raisedTopRow);
    for (const PageTextRun& run : record.runs) {
        m_grid.LowerTop(run.column, run.firstRow);
        const bool main = run.kind == PageCharKind::Main;
        for (const PageTextChar& c : run.chars)
            m_chars.Add(c.row, run.column, run.kind, c.character, c.runningNumber, IsHit(main, c.runningNumber));
    }
    m_glyphs.Load(record.glyphs);
    m_chars.Finish();
    m_hasPage = true;
    return true;
}

void CPageTextParser::Draw(plat::DC& dc, const plat::Rect& rect, const CPageRenderSettings& settings)
{
    if (!m_hasPage)
        return;
    m_grid.Draw(dc, rect, settings);
    m_chars.DrawAll(dc, settings);
    m_glyphs.Draw(dc, settings);
}

const CPageCharItem* CPageTextParser::ItemAt(plat::Point point) const
{
    const std::optional<PageCell> cell = m_grid.PointToCell(point);
    if (!cell)
        return nullptr;
    return m_chars.FindAt(cell->row, cell->column, cell->leftHalf);
}

std::optional<PageCellInfo> CPageTextParser::CellInfo(plat::Point point) const
{
    const CPageCharItem* item = ItemAt(point);
    if (!item)
        return std::nullopt;
    // Column and row share one number: column 3, row 6 gives 3 * 256 + 6 = 774.
    return PageCellInfo { item->character, item->column * 256 + item->row, item->kind };
}

char16_t CPageTextParser::Character(plat::Point point) const
{
    const CPageCharItem* item = ItemAt(point);
    return item ? item->character : 0;
}

char16_t CPageTextParser::CharacterBeforeCorrection(plat::Point point) const
{
    const CPageCharItem* item = ItemAt(point);
    return item ? item->characterBeforeCorrection : 0;
}

void CPageTextParser::ReplaceCharacter(plat::DC& dc, int32_t row, int32_t column, bool leftHalf, char16_t character,
    const CPageRenderSettings& settings)
{
    CPageCharItem* item = m_chars.FindAt(row, column, leftHalf);
    if (!item)
        return;
    // Stored at the first replacement alone, so after several corrections the original character
    // is still known.
    if (item->characterBeforeCorrection == 0)
        item->characterBeforeCorrection = item->character;
    item->flags |= kCharCorrected;
    item->character = character;
    // Drawn as a correction whatever other marks the item carries.
    CPageCharItem shown = *item;
    // The marks are changed on a copy; the item keeps its own, such as a hit, for later drawing.
    shown.flags = kCharCorrected;
    m_chars.DrawOne(dc, shown, settings);
}

void CPageTextParser::SelectBetween(plat::Point p1, plat::Point p2)
{
    // The selection starts at the point further right, whichever was passed first; with equal x
    // the given order stays.
    if (p2.x > p1.x)
        std::swap(p1, p2);
    const PageCell first = m_grid.NearestCell(p1);
    const PageCell second = m_grid.NearestCell(p2);
    m_chars.SelectRange(first.row, first.column, second.row, second.column, kCharSelected, true);
}

void CPageTextParser::SelectAll()
{
    const plat::Rect& r = m_grid.Rectangle();
    // The right and bottom edges lie just outside the rectangle, hence the minus 1 to reach its
    // last pixels.
    SelectBetween({ r.right - 1, r.top }, { r.left, r.bottom - 1 });
}
