// The woodblock page: an outer frame, vertical rules between text columns
// read from right to left, and a narrow centre strip at one side with the
// collection's name, a fish-tail mark and the book's name. CPageGrid
// computes this geometry for any target rectangle, maps cells to
// rectangles and points back to cells, and draws the frame and the strip.
//
// Column boundaries X[k] decrease as k grows: X[0] is the right edge of the
// text area. Column 0 is the rightmost text column. The tables hold the 50
// columns a record may have, and every cell asked for is checked against the
// grid: a cell outside it has no rectangle and no point maps to it.
#pragma once

#include "controls/pageview/model/page_font_cache.h"
#include "controls/pageview/model/page_style.h"
#include "controls/pageview/model/page_text_record.h"

#include "platform/gdi/dc.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CPageRenderSettings;

enum class PageLayout : int32_t {
    Picture = 1,    // one column, one row, no strip
    StripLeft = 2,  // column layout, the strip at the left edge
    StripRight = 4, // column layout, the strip at the right edge
};

// The kinds of cell rectangles.
enum class CellKind : int32_t {
    Main = 1,
    SmallLeft = 4,
    SmallRight = 8,
    Whole = 16,
    Name = 32, // a strip cell of the collection name
    Book = 64, // a strip cell of the book name
    PictureLeft = 128,
    PictureRight = 256,
};

constexpr CellKind ToCellKind(PageCharKind kind) { return static_cast<CellKind>(kind); }
constexpr CellKind ToCellKind(PageGlyphKind kind) { return static_cast<CellKind>(kind); }

struct PageCell {
    int32_t row = 0;
    int32_t column = 0;
    bool leftHalf = false; // the point lies in the left half of the cell
    friend bool operator==(const PageCell&, const PageCell&) = default;
};

// The name the strip shows above the fish-tail mark.
inline constexpr char16_t kCollectionName[] = u"Qvrolis";

class CPageGrid {
public:
    explicit CPageGrid(PageStyle style = PageStyle::Screen);

    // Back to the grid of a new page: 16 columns, 1 row, column layout with
    // the strip at the right, plain frame. The rectangle is kept.
    void Reset();

    // The picture layout when columnLayout is false; otherwise the strip at
    // the left when sideWord & 3 is not 0, else at the right.
    void SetLayout(uint32_t sideWord, bool columnLayout);
    // Held to 1 .. 50 columns and 1 .. 100 rows.
    void SetColumns(int32_t columns);
    void SetRows(int32_t rows);
    // 0 is the plain frame. Sets the top row of every column to it.
    void SetRaisedTopRow(int32_t row);
    // A run starting at firstRow raises the frame over its column.
    void LowerTop(int32_t column, int32_t firstRow);
    void SetRectangle(const plat::Rect& rect);

    // The rectangle of a cell (left, top, right, bottom). For the strip
    // kinds the row is the index of the character and the column the length
    // of the book name. Nothing for a cell outside the grid, a strip kind in
    // the picture layout or an unknown kind.
    std::optional<plat::Rect> CellRect(int32_t row, int32_t column, CellKind kind) const;

    // The character height of main text (true) or small text (false).
    int32_t FontHeight(bool main) const;

    // The cell under a point, or nothing when the point lies outside the
    // text area or within the pad of a column boundary.
    std::optional<PageCell> PointToCell(plat::Point point) const;
    // The nearest cell, always one: for selections by two points.
    PageCell NearestCell(plat::Point point) const;

    // Stores the rectangle and draws frame, rules and (except in the picture
    // layout) the strip.
    void Draw(plat::DC& dc, const plat::Rect& rect, const CPageRenderSettings& settings);

    PageStyle Style() const { return m_style; }
    PageLayout Layout() const { return m_layout; }
    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    int32_t RaisedTopRow() const { return m_raisedTopRow; }
    const plat::Rect& Rectangle() const { return m_rect; }
    int32_t Thin() const { return m_thin; }
    int32_t Thick() const { return m_thick; }
    int32_t Pad() const { return m_pad; }
    int32_t Margin() const { return m_margin; }
    int32_t CellWidth() const { return m_cellWidth; }
    int32_t CellHeight() const { return m_cellHeight; }
    // X[k] for k = 0 .. columns + 1.
    int32_t Boundary(int32_t k) const { return m_x.at(static_cast<size_t>(k)); }
    // The left edge of the strip; nothing in the picture layout.
    std::optional<int32_t> StripLeft() const;
    // The top row kept for the interval between X[i + 1] and X[i],
    // i = 0 .. columns (the strip's interval included).
    int32_t TopRow(int32_t interval) const { return m_topRows.at(static_cast<size_t>(interval)); }
    // The vertices of the raised frame's outline: 2 x columns + 4 points.
    const std::vector<plat::Point>& Outline() const { return m_outline; }

private:
    void Recompute();
    bool InGrid(int32_t row, int32_t column) const;
    int32_t ColumnLeft(int32_t column) const;
    int32_t RowTop(int32_t row) const;
    int32_t StripCellTop(int32_t index, int32_t length, CellKind kind) const;
    void DrawPlainFrame(plat::DC& dc, const CPageRenderSettings& settings) const;
    void DrawRaisedFrame(plat::DC& dc, const CPageRenderSettings& settings) const;
    void DrawStrip(plat::DC& dc, const CPageRenderSettings& settings) const;

    PageStyle m_style;
    plat::Rect m_rect;
    int32_t m_raisedTopRow = 0;
    int32_t m_columns = 16;
    PageLayout m_layout = PageLayout::StripRight;
    int32_t m_rows = 1;
    int32_t m_thin = 2;
    int32_t m_thick = 2;
    int32_t m_pad = 0;
    int32_t m_margin = 0;
    double m_pitch = 0;
    int32_t m_stripWidth = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    std::vector<plat::Point> m_outline;
    std::array<int32_t, kMaxPageColumns + 1> m_topRows {};
    std::array<int32_t, kMaxPageColumns + 2> m_x {};
    mutable PageFontCache m_fonts; // of the strip
};
