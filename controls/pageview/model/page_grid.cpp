/*
 * Computes the geometry of a page of vertical text and draws its frame and strip. The setters
 * store a value and call Recompute, which derives margins, cell sizes, column edges and the
 * outline; lookups and drawing read these results. Interval i lies between m_x[i + 1] and m_x[i],
 * counted from the right, and a strip takes the first or the last interval. Layout and column
 * count have to be set before SetRaisedTopRow, and that before LowerTop, because these two fill
 * m_topRows by interval.
 */
#include "controls/pageview/model/page_grid.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/scoped_dc_state.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Limits the font on screen only; in print the cell alone sets the size.
constexpr int32_t kMaxCharacterHeight = 64;
constexpr plat::COLORREF kInk = plat::RGB(0, 0, 0);
constexpr plat::COLORREF kPaper = plat::RGB(255, 255, 255);
// The printed strip starts the name with a space, so it begins one cell lower.
constexpr char16_t kPrintedCollectionName[] = u" Qvrolis";
// The fish-tail mark and the rule across the strip stand in these strip cells.
constexpr int32_t kFishTailCell = 6;
constexpr int32_t kStripRuleCell = 27;

int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

// A pen of an odd width centred half its width inside the right or bottom
// edge would reach one pixel past it; one more pixel of inset keeps the
// frame on the page.
int32_t FarInset(int32_t thick) { return (thick + 1) / 2; }

// The colour counts on screen only; print draws in ink whatever is passed. Square ends reach half
// the pen's width past a line's end points, so lines that meet at a corner fill it.
plat::Pen FramePen(PageStyle style, int32_t width, plat::COLORREF colour)
{
    return plat::Pen::ExtCreatePen(plat::PS_GEOMETRIC | plat::PS_SOLID | plat::PS_ENDCAP_SQUARE, width,
        style == PageStyle::Print ? kInk : colour);
}

void Line(plat::DC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

} // namespace

CPageGrid::CPageGrid(PageStyle style)
    : m_style(style)
{
    Recompute();
}

// Style and rectangle stay as they are, so the next page is laid out in the same place.
void CPageGrid::Reset()
{
    m_columns = 16;
    m_rows = 1;
    m_layout = PageLayout::StripRight;
    m_raisedTopRow = 0;
    m_topRows.fill(0);
    Recompute();
}

void CPageGrid::SetLayout(uint32_t sideWord, bool columnLayout)
{
    if (!columnLayout)
        m_layout = PageLayout::Picture;
    else
        m_layout = (sideWord & 3) != 0 ? PageLayout::StripLeft : PageLayout::StripRight;
    Recompute();
}

void CPageGrid::SetColumns(int32_t columns)
{
    m_columns = std::clamp(columns, 1, kMaxPageColumns);
    Recompute();
}

void CPageGrid::SetRows(int32_t rows)
{
    m_rows = std::clamp(rows, 1, kMaxPageRows);
    Recompute();
}

void CPageGrid::SetRaisedTopRow(int32_t row)
{
    m_raisedTopRow = std::max(row, 0);
    // Fills intervals 0 to m_columns, the strip's included: 11 entries for 10 columns. If the
    // column count grows afterwards, the further entries keep their older values.
    std::fill(m_topRows.begin(), m_topRows.begin() + m_columns + 1, m_raisedTopRow);
    Recompute();
}

// Moves the top of one column's interval up to firstRow and never down, so the order of calls does
// not matter: with a raised top of 5, first rows 3 and 2 leave 2 either way round. Columns outside
// the grid and negative rows change nothing.
void CPageGrid::LowerTop(int32_t column, int32_t firstRow)
{
    // The strip at the right takes the first interval, so column c lies in
    // interval c + 1 there.
    const int32_t interval = column + (m_layout == PageLayout::StripRight ? 1 : 0);
    if (column < 0 || column >= m_columns || firstRow < 0)
        return;
    int32_t& top = m_topRows[static_cast<size_t>(interval)];
    top = std::min(top, firstRow);
    Recompute();
}

void CPageGrid::SetRectangle(const plat::Rect& rect)
{
    m_rect = rect;
    Recompute();
}

// Runs after each change, since one value feeds the next. For 700 by 500 on screen with 10
// columns, 20 rows and the strip at the right: thin 2, thick 4, pad 4, margin 10, pitch 680 /
// 10.75 = 63.26, strip 47, cells 63 by 24.
void CPageGrid::Recompute()
{
    const int32_t width = std::max(m_rect.Width(), 0);
    const int32_t height = std::max(m_rect.Height(), 0);
    if (m_style == PageStyle::Screen) {
        m_thin = std::max(width / 350, 1);
        m_thick = std::max(width / 150, 1);
        m_pad = 2 * width / 350;
    } else {
        m_thin = std::max(width / 400, 1);
        m_thick = std::max(width / 200, 1);
        m_pad = 2 * width / 500;
    }
    m_margin = m_pad + m_thick + m_thin;

    const double inner = width - 2 * m_margin;
    const bool picture = m_layout == PageLayout::Picture;
    // The strip is three quarters of a column wide, so the width is shared by m_columns + 0.75
    // parts.
    m_pitch = picture ? inner / m_columns : inner / (m_columns + 0.75);
    m_stripWidth = picture ? 0 : Trunc(0.75 * m_pitch);
    m_cellWidth = Trunc(m_pitch);
    m_cellHeight = Trunc(static_cast<double>(height - 2 * m_margin) / m_rows);

    const int32_t base = m_margin + m_rect.left;
    const int32_t n = m_columns;
    // Edges come from the unrounded pitch, so that rounding does not add up: ten pitches of 63.26
    // give 632, ten cells of 63 only 630. The edges fall from m_x[0] at the right to m_x[n + 1] at
    // the left, and the search for a point relies on that.
    switch (m_layout) {
    case PageLayout::Picture:
        for (int32_t k = 0; k <= n; ++k)
            m_x[k] = Trunc((n - k) * m_pitch) + base;
        // The left margin belongs to no column.
        m_x[n + 1] = m_x[n];
        break;
    case PageLayout::StripLeft:
        for (int32_t k = 0; k <= n; ++k)
            m_x[k] = Trunc((n - k) * m_pitch) + m_stripWidth + base;
        m_x[n + 1] = base;
        break;
    case PageLayout::StripRight:
        // The strip lies between m_x[1] and m_x[0], so only this outermost edge has the strip
        // width added.
        m_x[0] = Trunc(n * m_pitch) + m_stripWidth + base;
        for (int32_t k = 1; k <= n + 1; ++k)
            m_x[k] = Trunc((n + 1 - k) * m_pitch) + base;
        break;
    }

    // The outline runs along the stepped top over every interval, inset by
    // half the frame width like the plain frame, and closes over the bottom
    // corners.
    const int32_t half = m_thick / 2;
    const int32_t farHalf = FarInset(m_thick);
    // The same inset and row height as in DrawRaisedFrame, so that the thick outline and the thin
    // lines inside it step together.
    const int32_t pitch = m_rows > 0 ? (height - 2 * (m_thick + m_thin / 2 + m_pad)) / m_rows : 0;
    m_outline.clear();
    // Goes from right to left with two points for each interval; where neighbouring tops differ,
    // the two points at the shared edge make a vertical step. The outermost points stand on the
    // frame, because m_x begins only inside the margin.
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t y = m_rect.top + half + pitch * m_topRows[i];
        m_outline.push_back({ i == 0 ? m_rect.right - farHalf : m_x[i], y });
        m_outline.push_back({ i == n ? m_rect.left + half : m_x[i + 1], y });
    }
    m_outline.push_back({ m_rect.left + half, m_rect.bottom - farHalf });
    m_outline.push_back({ m_rect.right - farHalf, m_rect.bottom - farHalf });
}

bool CPageGrid::InGrid(int32_t row, int32_t column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

// With the strip at the right, column 0 is interval 1 and its left edge is m_x[2]; in the other
// layouts it is m_x[1].
int32_t CPageGrid::ColumnLeft(int32_t column) const
{
    return m_x[static_cast<size_t>(column + (m_layout == PageLayout::StripRight ? 2 : 1))];
}

int32_t CPageGrid::RowTop(int32_t row) const
{
    // Multiplying before dividing spreads leftover pixels over the rows: 490 pixels in 20 rows put
    // row 19 at 465, where 19 cells of 24 would put it at 456.
    const int64_t inner = m_rect.Height() - 2 * m_margin;
    return static_cast<int32_t>(inner * row / m_rows) + m_rect.top + m_margin;
}

std::optional<int32_t> CPageGrid::StripLeft() const
{
    switch (m_layout) {
    case PageLayout::Picture: return std::nullopt;
    case PageLayout::StripLeft: return m_x[static_cast<size_t>(m_columns + 1)];
    case PageLayout::StripRight: return m_x[1];
    }
    return std::nullopt;
}

// Gives nothing for a cell outside the grid, or for a strip cell when the layout has no strip. For
// Name cells the row counts down the strip and the column is not used. For Book cells the column
// carries the length of the title, which is needed to centre it.
std::optional<plat::Rect> CPageGrid::CellRect(int32_t row, int32_t column, CellKind kind) const
{
    const int32_t p = m_pad;
    const int32_t cw = m_cellWidth;
    const int32_t ch = m_cellHeight;
    if (kind == CellKind::Name || kind == CellKind::Book) {
        const std::optional<int32_t> stripLeft = StripLeft();
        if (!stripLeft || row < 0)
            return std::nullopt;
        const int32_t left = *stripLeft + (m_style == PageStyle::Print ? 2 : 0);
        const int32_t t = m_rect.Height() - 2 * m_margin;
        const int32_t areaTop = m_rect.top + m_margin + p;
        if (kind == CellKind::Name) {
            // With t = 480 and a pad of 4 a name cell is 480 / 28 = 17 less 8, so 9 high.
            const int32_t q = t / 28 - 2 * p;
            const int32_t top = areaTop + q * row;
            return plat::Rect { left, top, left + cw * 3 / 4, top + q };
        }
        const int32_t u = std::min(t / 30 - p, ch * 3 / 4);
        const int32_t quarter = m_style == PageStyle::Print ? 3 * t / 8 : t / 4;
        // Centres the title in a span of half the height, which starts a quarter down on screen
        // and three eighths down in print. With t = 480, u = 12 and 4 characters on screen, the
        // first stands 120 + (240 - 48) / 2 = 216 below areaTop.
        const int32_t top = areaTop + quarter + (t / 2 - column * u) / 2 + u * row;
        return plat::Rect { left, top, left + ch * 3 / 4, top + u };
    }

    if (!InGrid(row, column))
        return std::nullopt;
    const int32_t x = ColumnLeft(column);
    const int32_t y = RowTop(row);
    // With x = 579, a cell width of 63 and a pad of 4, main text takes 587 to 634, the left half
    // 583 to 606 and the right half on screen 610 to 638. Whole begins at x + 1, one pixel past
    // the column edge.
    switch (kind) {
    case CellKind::Main: return plat::Rect { x + 2 * p, y, x + cw - 2 * p, y + ch };
    case CellKind::SmallLeft: return plat::Rect { x + p, y + 2 * p, x + cw / 2 - p, y + ch - 2 * p };
    case CellKind::SmallRight:
        return plat::Rect { x + cw / 2 + (m_style == PageStyle::Print ? p : 0), y + 2 * p, x + cw - p, y + ch - 2 * p };
    case CellKind::Whole: return plat::Rect { x + 1, y, x + cw, y + ch + 1 };
    case CellKind::PictureLeft: return plat::Rect { x + 1, y, x + cw / 2 - p, y + ch - 2 * p };
    case CellKind::PictureRight: return plat::Rect { x + cw / 2 + p, y + p, x + cw, y + ch - p };
    default: return std::nullopt;
    }
}

// On screen main text takes 7/18 of the sum of cell height and usable width, but no more than
// either: a square of 36 gives 72 * 7 / 18 = 28, while 24 by 55 would give 30 and is held to 24.
int32_t CPageGrid::FontHeight(bool main) const
{
    const int32_t p = m_pad;
    const int32_t cw = m_cellWidth;
    const int32_t ch = m_cellHeight;
    int32_t height = 0;
    if (main) {
        height = m_style == PageStyle::Print ? std::min(cw - 2 * p, ch)
                                             : std::min((ch + (cw - 2 * p)) * 7 / 18, std::min(ch, cw - 2 * p));
    } else {
        // Two halves share the usable width, so each character gets half of it at most.
        height = std::min((cw - 2 * p) / 2, ch - p);
    }
    if (m_style == PageStyle::Screen)
        height = std::min(height, kMaxCharacterHeight);
    // A height of 0 would ask for the default 16-pixel cell.
    return std::max(height, 1);
}

// Gives nothing for a point in the margin, close to a rule or in the strip; NearestCell is the one
// that has an answer for every point.
std::optional<PageCell> CPageGrid::PointToCell(plat::Point point) const
{
    const double rowPitch = static_cast<double>(m_rect.Height() - 2 * m_margin) / m_rows;
    const int32_t areaTop = m_rect.top + m_margin;
    if (rowPitch <= 0 || point.y < areaTop)
        return std::nullopt;
    // Truncation goes toward zero, so a point just above the area would count as row 0; the test
    // of point.y above keeps it out.
    const double row = std::trunc((point.y - areaTop) / rowPitch);
    if (row >= m_rows)
        return std::nullopt;

    const int32_t p = m_pad;
    const int32_t last = m_columns + 1;
    const int32_t x = point.x;
    // This also bounds the search below: x is left of m_x[0] and right of the last edge, so the
    // loop ends with i between 0 and m_columns, and m_x[i + 1] exists.
    if (!(m_x[last] + p < x && x < m_x[0] - p))
        return std::nullopt;
    int32_t i = last;
    while (i >= 0 && x >= m_x[i])
        --i;
    // Points less than a pad from a rule belong to neither side. Between edges 579 and 642 with a
    // pad of 4, x = 579 is refused and 583 accepted.
    if (m_x[i] - x < p || x - m_x[i + 1] < p)
        return std::nullopt;
    // The strip comes out as column -1 when it is at the right and as m_columns when it is at the
    // left.
    const int32_t column = i - (m_layout == PageLayout::StripRight ? 1 : 0);
    if (column < 0 || column >= m_columns)
        return std::nullopt; // the strip
    // A point exactly in the middle counts as the right half.
    return PageCell { static_cast<int32_t>(row), column, x - m_x[i + 1] < m_x[i] - x };
}

// Pulls a point outside the grid or in the strip to the nearest row and column. The half is not
// worked out and is given as right.
PageCell CPageGrid::NearestCell(plat::Point point) const
{
    const double rowPitch = static_cast<double>(m_rect.Height() - 2 * m_margin) / m_rows;
    int32_t row = 0;
    if (rowPitch > 0) {
        const double value = std::floor((point.y - m_rect.top - m_margin) / rowPitch);
        row = static_cast<int32_t>(std::clamp(value, 0.0, static_cast<double>(m_rows - 1)));
    }
    const int32_t last = m_columns + 1;
    int32_t i = last;
    while (i >= 0 && point.x >= m_x[i])
        --i;
    // Right of all edges the loop ends at -1, left of all edges it stays at last; both are brought
    // back to a real interval.
    i = std::clamp(i, 0, last - 1);
    const int32_t column = std::clamp(i - (m_layout == PageLayout::StripRight ? 1 : 0), 0, m_columns - 1);
    return PageCell { row, column, false };
}

void CPageGrid::Draw(plat::DC& dc, const plat::Rect& rect, const CPageRenderSettings& settings)
{
    // The rectangle is kept, so CellRect and PointToCell answer for the place of this drawing
    // afterwards.
    SetRectangle(rect);
    ScopedDcState state(dc);
    dc.SetBkMode(plat::TRANSPARENT);
    if (m_raisedTopRow == 0)
        DrawPlainFrame(dc, settings);
    else
        DrawRaisedFrame(dc, settings);
    if (m_layout != PageLayout::Picture)
        DrawStrip(dc, settings);
}

void CPageGrid::DrawPlainFrame(plat::DC& dc, const CPageRenderSettings& settings) const
{
    const int32_t half = m_thick / 2;
    const int32_t farHalf = FarInset(m_thick);
    const plat::Rect frame { m_rect.left + half, m_rect.top + half, m_rect.right - farHalf, m_rect.bottom - farHalf };
    // In print FrameRect leaves the paper inside untouched and draws a border one unit wide,
    // whatever m_thick is. On screen Rectangle also fills the page with its background colour.
    if (m_style == PageStyle::Print) {
        dc.FrameRect(frame, plat::Brush::Stock(plat::BLACK_BRUSH));
        dc.SelectObject(plat::Pen::CreatePen(plat::PS_SOLID, m_thin, kInk));
    } else {
        dc.SelectObject(FramePen(m_style, m_thick, settings.FrameColour()));
        dc.SelectObject(plat::Brush::CreateSolidBrush(settings.PageBackground()));
        dc.Rectangle(frame.left, frame.top, frame.right, frame.bottom);
        dc.SelectObject(FramePen(m_style, m_thin, settings.FrameColour()));
    }
    for (int32_t i = 1; i <= m_columns; ++i)
        Line(dc, m_x[i], m_rect.top + half, m_x[i], m_rect.bottom - half);
}

void CPageGrid::DrawRaisedFrame(plat::DC& dc, const CPageRenderSettings& settings) const
{
    // The page inside the stepped outline is page background on screen;
    // paper stays as it is.
    if (m_style == PageStyle::Screen)
        dc.FillRect(m_rect, plat::Brush::CreateSolidBrush(settings.PageBackground()));
    dc.SelectObject(FramePen(m_style, m_thick, settings.FrameColour()));
    // The null brush makes Polygon draw the outline alone and leave the inside as it is.
    dc.SelectObject(plat::Brush::Stock(plat::NULL_BRUSH));
    dc.Polygon(m_outline);

    dc.SelectObject(FramePen(m_style, m_thin, settings.FrameColour()));
    const int32_t c = m_thick + m_thin / 2 + m_pad;
    const int32_t d = (m_rect.Height() - 2 * c) / m_rows;
    const int32_t top = m_rect.top + c;
    const int32_t bottom = m_rect.bottom - c;
    const int32_t n = m_columns;
    Line(dc, m_x[0], top + d * m_topRows[0], m_x[0], bottom);
    // An edge between two intervals begins at the higher of their tops, so it also forms the side
    // of the step: with tops in rows 5 and 2 it starts at row 2.
    for (int32_t i = 1; i <= n; ++i)
        Line(dc, m_x[i], top + d * std::min(m_topRows[i - 1], m_topRows[i]), m_x[i], bottom);
    Line(dc, m_x[n + 1], top + d * m_topRows[n], m_x[n + 1], bottom);
    Line(dc, m_x[n + 1], bottom, m_x[0], bottom);
    for (int32_t i = 0; i <= n; ++i)
        Line(dc, m_x[i], top + d * m_topRows[i], m_x[i + 1], top + d * m_topRows[i]);
}

// Draws the two names down the strip, one UTF-16 unit to a cell, then the mark and the rule. The
// length of the book name is passed as the column of its cells; an empty name has length 0 and
// draws nothing.
void CPageGrid::DrawStrip(plat::DC& dc, const CPageRenderSettings& settings) const
{
    const bool print = m_style == PageStyle::Print;
    const std::optional<plat::Rect> nameCell = CellRect(0, 0, CellKind::Name);
    const std::u16string& book = settings.BookName();
    const int32_t length = static_cast<int32_t>(book.size());
    const std::optional<plat::Rect> bookCell = CellRect(0, length, CellKind::Book);
    if (!nameCell || !bookCell)
        return;

    // No strip character is taller than a cell is wide or high, so that on
    // narrow columns the names stay inside the strip.
    const int32_t limit = std::min(m_cellWidth, m_cellHeight) - 2;
    // With cells of 63 by 24 the limit is 22. A name cell 9 high then gives a font height of 9,
    // and on screen the text moves right by (22 - 9) / 2 = 6.
    const int32_t nameHeight = std::min(limit, nameCell->Height());
    const int32_t bookHeight = std::min(limit, bookCell->Height());
    plat::Font nameFont;
    plat::Font bookFont;
    if (print) {
        nameFont = m_fonts.Get(nameHeight, plat::FW_BOLD, 0, kDefaultPageFace);
        bookFont = m_fonts.Get(bookHeight, plat::FW_NORMAL, 0, kDefaultPageFace);
        dc.SetTextColor(kInk);
        dc.SetBkColor(kPaper);
    } else {
        nameFont = m_fonts.Get(nameHeight, settings.FontWeight(), settings.Italic(), settings.FontFace());
        bookFont = m_fonts.Get(bookHeight, settings.FontWeight(), settings.Italic(), settings.FontFace());
        dc.SetTextColor(settings.TextColour());
        dc.SetBkColor(settings.PageBackground());
    }

    // On screen a character smaller than the limit is moved to the middle.
    auto drawColumn = [&](std::u16string_view text, CellKind kind, int32_t n, int32_t fontHeight) {
        const int32_t shift = !print && fontHeight < limit ? (limit - fontHeight) / 2 : 0;
        for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i) {
            if (std::optional<plat::Rect> cell = CellRect(i, n, kind))
                dc.TextOut(cell->left + shift, cell->top, text.substr(static_cast<size_t>(i), 1));
        }
    };
    dc.SelectObject(nameFont);
    drawColumn(print ? kPrintedCollectionName : kCollectionName, CellKind::Name, 0, nameHeight);
    dc.SelectObject(bookFont);
    drawColumn(book, CellKind::Book, length, bookHeight);

    // CellRect moves strip cells 2 to the right in print; the mark and the rule take that back, so
    // that they start at the edge of the strip.
    const int32_t back = print ? 2 : 0;
    if (std::optional<plat::Rect> cell = CellRect(kFishTailCell, 0, CellKind::Name)) {
        const int32_t x = cell->left - back;
        const int32_t y = cell->top;
        const int32_t w = cell->Width();
        const int32_t h = cell->Height();
        // A rectangle with a notch cut in from below: the fourth point is the centre of the cell,
        // between the two lower corners.
        const plat::Point tail[] = { { x, y }, { x + w, y }, { x + w, y + h }, { x + w / 2, y + h / 2 }, { x, y + h } };
        // With no pen the shape is only filled and gets no border around it.
        dc.SelectObject(plat::Pen::Stock(plat::NULL_PEN));
        dc.SelectObject(plat::Brush::CreateSolidBrush(print ? kInk : settings.FrameColour()));
        dc.Polygon(tail);
    }
    if (std::optional<plat::Rect> cell = CellRect(kStripRuleCell, 0, CellKind::Name)) {
        dc.SelectObject(print ? plat::Pen::CreatePen(plat::PS_SOLID, m_thin, kInk)
                              : FramePen(m_style, m_thin, settings.FrameColour()));
        const int32_t y = cell->top + cell->Height() / 2;
        Line(dc, cell->left - back, y, cell->right - back, y);
    }
}
