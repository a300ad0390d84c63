/*
 * Checks the geometry of CPageGrid against pixel values worked out by hand, from the boundaries
 * and line widths up to cells, points, character heights and the raised frame. Each test builds
 * its grid with MakeGrid and compares what the getters and mappings return. Many share one
 * setting, 10 columns by 20 rows in 700 x 500, so the boundary lists in the first test explain the
 * coordinates expected in the later ones. A change to the margin, pad or column pitch therefore
 * shifts numbers in many tests at once. Tables of cases run under SCOPED_TRACE or print their
 * input, so that a failure names its case.
 */
#include "controls/pageview/model/page_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The side word is looked at only for a column layout, so the picture layout passes 0 with
// columnLayout false. Columns and rows go through the setters and are held to their limits, so a
// caller may get fewer than it asked for.
CPageGrid MakeGrid(PageLayout layout, int columns, int rows, plat::Rect rect, PageStyle style = PageStyle::Screen)
{
    CPageGrid grid(style);
    grid.SetLayout(layout == PageLayout::StripLeft ? 1 : 0, layout != PageLayout::Picture);
    grid.SetColumns(columns);
    grid.SetRows(rows);
    grid.SetRectangle(rect);
    return grid;
}

std::vector<int> Boundaries(const CPageGrid& grid)
{
    std::vector<int> x;
    // The loop runs to columns + 1 inclusive because n columns and the strip make n + 1 intervals,
    // which need n + 2 boundaries: 12 values for 10 columns.
    for (int k = 0; k <= grid.Columns() + 1; ++k)
        x.push_back(grid.Boundary(k));
    return x;
}

struct Geometry {
    const char* name;
    PageLayout layout;
    int columns;
    int rows;
    int cellWidth;
    int cellHeight;
    std::vector<int> x;
    // The value -1 cannot be mistaken for a real edge here, since the rectangle starts at 0 and
    // the strip lies inside the margin.
    int stripLeft; // -1: no strip
};

// The strip takes 47 pixels on either side (57 - 10 or 689 - 642), which leaves 632 for 10
// columns. That is 63.2 each, so two of the intervals come out 64 wide, such as 563 to 499, while
// CellWidth stays 63. Code that steps by CellWidth instead of reading the boundaries would drift.
TEST(PageGrid, GeometryOfTheThreeLayouts)
{
    // 700 x 500: thin 2, thick 4, pad 4, margin 10, text area 680 x 480.
    const Geometry cases[] = {
        { "picture layout: one cell, the last boundary equal to the one before", PageLayout::Picture, 1, 1, 680, 480,
          { 690, 10, 10 }, -1 },
        { "strip at the left", PageLayout::StripLeft, 10, 20, 63, 24,
          { 689, 626, 563, 499, 436, 373, 310, 246, 183, 120, 57, 10 }, 10 },
        { "strip at the right", PageLayout::StripRight, 10, 20, 63, 24,
          { 689, 642, 579, 516, 452, 389, 326, 263, 199, 136, 73, 10 }, 642 },
    };
    for (const Geometry& c : cases) {
        SCOPED_TRACE(c.name);
        CPageGrid grid = MakeGrid(c.layout, c.columns, c.rows, { 0, 0, 700, 500 });
        EXPECT_EQ(grid.Layout(), c.layout);
        EXPECT_EQ(grid.Thin(), 2);
        EXPECT_EQ(grid.Thick(), 4);
        EXPECT_EQ(grid.Pad(), 4);
        EXPECT_EQ(grid.Margin(), 10);
        EXPECT_EQ(grid.CellWidth(), c.cellWidth);
        EXPECT_EQ(grid.CellHeight(), c.cellHeight);
        EXPECT_EQ(Boundaries(grid), c.x);
        EXPECT_EQ(grid.StripLeft().value_or(-1), c.stripLeft);
    }
}

// In each case the margin is the sum of thin, thick and pad: 2 + 4 + 4 = 10 at width 700, 1 + 2 +
// 1 = 4 at 300. Both line widths stay at 1 or more even for an empty rectangle; only the pad may
// drop to 0.
TEST(PageGrid, LineWidthsFollowTheWidthAndNeverReachZero)
{
    struct Case {
        int width;
        int thin, thick, pad, margin;
    } const cases[] = {
        { 700, 2, 4, 4, 10 },
        { 300, 1, 2, 1, 4 },
        { 100, 1, 1, 0, 2 },
        { 0, 1, 1, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CPageGrid grid = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, c.width, 400 });
        EXPECT_EQ(grid.Thin(), c.thin);
        EXPECT_EQ(grid.Thick(), c.thick);
        EXPECT_EQ(grid.Pad(), c.pad);
        EXPECT_EQ(grid.Margin(), c.margin);
    }
}

// Main text is inset by twice the pad: 579 + 8 = 587 and 642 - 8 = 634. Small text is inset by one
// pad and takes the middle third of the row, 82 + 8 = 90 to 106 - 8 = 98, with a gap of 4 between
// its halves.
TEST(PageGrid, CellRectanglesOfEveryKind)
{
    // Strip at the right: column 0 lies between X[2] = 579 and X[1] = 642;
    // row 3 starts at 10 + 480 x 3 / 20 = 82. cw 63, ch 24, pad 4.
    CPageGrid grid = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, 700, 500 });
    struct Case {
        CellKind kind;
        plat::Rect rect;
    } const cases[] = {
        { CellKind::Main, { 587, 82, 634, 106 } },
        { CellKind::SmallLeft, { 583, 90, 606, 98 } },
        { CellKind::SmallRight, { 610, 90, 638, 98 } },
        { CellKind::Whole, { 580, 82, 642, 107 } },
        { CellKind::PictureLeft, { 580, 82, 606, 98 } },
        { CellKind::PictureRight, { 614, 86, 642, 102 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(grid.CellRect(3, 0, c.kind), c.rect);
    }
    // The value 2 is no CellKind. ToCellKind casts without a check, so CellRect itself has to turn
    // down values it does not know.
    EXPECT_FALSE(grid.CellRect(3, 0, static_cast<CellKind>(2)).has_value());
}

TEST(PageGrid, CellsOutsideTheGridHaveNoRectangle)
{
    CPageGrid grid = MakeGrid(PageLayout::StripLeft, 10, 20, { 0, 0, 700, 500 });
    // Each index is tried one step past its range on both sides, then far outside. The first entry
    // spells out std::pair because the loop takes the element type of the list from it.
    for (auto [row, column] : { std::pair { -1, 0 }, { 20, 0 }, { 0, -1 }, { 0, 10 }, { 127, 255 } })
        EXPECT_FALSE(grid.CellRect(row, column, CellKind::Main).has_value()) << row << ":" << column;
    EXPECT_TRUE(grid.CellRect(19, 9, CellKind::Main).has_value());
}

TEST(PageGrid, StripCellsOfNameAndBook)
{
    // t = 480: name cells q = 480 / 28 - 8 = 9 high; book cells
    // u = min(480 / 30 - 4, 24 x 3 / 4) = 12, a name of 2 centred in the
    // middle half: 14 + 120 + (240 - 24) / 2 = 242.
    CPageGrid grid = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, 700, 500 });
    EXPECT_EQ(grid.CellRect(0, 0, CellKind::Name), (plat::Rect { 642, 14, 689, 23 }));
    // Index 6 is the last of the seven characters of kCollectionName: 14 + 6 x 9 = 68.
    EXPECT_EQ(grid.CellRect(6, 0, CellKind::Name), (plat::Rect { 642, 68, 689, 77 }));
    // The column argument carries the length of the book name, 2, because centring depends on it;
    // the row picks the character, so index 1 starts one cell of 12 lower, at 254.
    EXPECT_EQ(grid.CellRect(0, 2, CellKind::Book), (plat::Rect { 642, 242, 660, 254 }));
    EXPECT_EQ(grid.CellRect(1, 2, CellKind::Book), (plat::Rect { 642, 254, 660, 266 }));

    CPageGrid picture = MakeGrid(PageLayout::Picture, 1, 1, { 0, 0, 700, 500 });
    EXPECT_FALSE(picture.CellRect(0, 0, CellKind::Name).has_value());
    EXPECT_FALSE(picture.CellRect(0, 2, CellKind::Book).has_value());
}

// At an inner boundary the pad is open to points exactly 4 away: 583 and 575 hit a cell, 582 and
// 576 do not. The halves of column 0 meet between 610 and 611, midway from 579 to 642. Rows have
// no pad; with 24 pixels each, y = 489 gives (489 - 10) / 24 = 19.
TEST(PageGrid, PointToCellAtThePadEdges)
{
    // Strip at the right; pad 4. Column 1 lies between X[3] = 516 and
    // X[2] = 579; column 0 between 579 and 642; the strip from 642 to 689.
    CPageGrid grid = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, 700, 500 });
    struct Case {
        const char* name;
        plat::Point point;
        std::optional<PageCell> cell;
    } const cases[] = {
        { "right half of column 0", { 620, 15 }, PageCell { 0, 0, false } },
        { "left half of column 0", { 590, 15 }, PageCell { 0, 0, true } },
        { "exactly pad right of a boundary", { 583, 15 }, PageCell { 0, 0, true } },
        { "within pad right of a boundary", { 582, 15 }, std::nullopt },
        { "exactly pad left of a boundary", { 575, 15 }, PageCell { 0, 1, false } },
        { "within pad left of a boundary", { 576, 15 }, std::nullopt },
        { "on a boundary", { 579, 15 }, std::nullopt },
        { "within pad left of the strip", { 639, 15 }, std::nullopt },
        { "the strip", { 660, 15 }, std::nullopt },
        { "the left margin", { 12, 15 }, std::nullopt },
        { "the last column", { 40, 15 }, PageCell { 0, 9, true } },
        { "the last row", { 620, 489 }, PageCell { 19, 0, false } },
        { "below the last row", { 620, 491 }, std::nullopt },
        { "above the first row", { 620, 9 }, std::nullopt },
        { "row 3", { 620, 82 }, PageCell { 3, 0, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.PointToCell(c.point), c.cell);
    }
}

TEST(PageGrid, PictureLayoutMapsTheLeftMarginToNoCell)
{
    // One column between X[1] = 10 and X[0] = 690, pad 4.
    CPageGrid grid = MakeGrid(PageLayout::Picture, 1, 1, { 0, 0, 700, 500 });
    EXPECT_EQ(grid.PointToCell({ 300, 200 }), (PageCell { 0, 0, true }));
    EXPECT_EQ(grid.PointToCell({ 15, 200 }), (PageCell { 0, 0, true }));
    EXPECT_EQ(grid.PointToCell({ 685, 200 }), (PageCell { 0, 0, false }));
    // At the outer edges a point exactly one pad away is refused, 14 and 686, unlike at the inner
    // boundaries of the column layout. The cell answers from 15 to 685.
    for (int x : { 0, 5, 10, 14, 686, 695 })
        EXPECT_FALSE(grid.PointToCell({ x, 200 }).has_value()) << x;
}

TEST(PageGrid, StripAtTheLeftIsNoCell)
{
    // The strip lies between X[11] = 10 and X[10] = 57; column 9 from 57 to 120.
    CPageGrid grid = MakeGrid(PageLayout::StripLeft, 10, 20, { 0, 0, 700, 500 });
    // The point lies well inside the strip, more than a pad from 10 and 57, so it is the strip
    // itself and not the pad that refuses it.
    EXPECT_FALSE(grid.PointToCell({ 30, 100 }).has_value());
    EXPECT_EQ(grid.PointToCell({ 100, 100 }), (PageCell { 3, 9, false }));
    EXPECT_EQ(grid.PointToCell({ 670, 100 }), (PageCell { 3, 0, false }));
}

// Points outside are drawn to the closest row and column, so { -50, 900 } ends in the bottom row
// of the leftmost column. The half is not reported: 579 is the far left of column 0, yet leftHalf
// is expected to be false.
TEST(PageGrid, NearestCellAlwaysGivesACellOfTheGrid)
{
    CPageGrid grid = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, 700, 500 });
    struct Case {
        plat::Point point;
        PageCell cell;
    } const cases[] = {
        { { 0, 0 }, { 0, 9, false } },
        { { 699, 499 }, { 19, 0, false } },
        { { 579, 250 }, { 10, 0, false } }, // a boundary belongs to the column at its right
        { { 660, 100 }, { 3, 0, false } },  // the strip: the column beside it
        { { -50, 900 }, { 19, 9, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.NearestCell(c.point), c.cell) << c.point.x << "," << c.point.y;
}

// In print the main height is the cell width less two pads, 144 - 2 x 2 = 140, and the small
// height is half of that.
TEST(PageGrid, CharacterHeights)
{
    struct Case {
        const char* name;
        PageStyle style;
        int columns, rows, width, height;
        int main, small;
    } const cases[] = {
        { "10 x 20 at 700 x 500", PageStyle::Screen, 10, 20, 700, 500, 24, 20 },
        // cw 143, ch 200, pad 4: 64 caps (200 + 135) x 7 / 18 = 130 and 67.
        { "a cell 200 high is capped at 64", PageStyle::Screen, 4, 1, 700, 220, 64, 64 },
        // Print: pad 2, cw 144, ch 208.
        { "print has no cap", PageStyle::Print, 4, 1, 700, 220, 140, 70 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageGrid grid = MakeGrid(PageLayout::StripRight, c.columns, c.rows, { 0, 0, c.width, c.height }, c.style);
        // The cell height is compared for the screen only, because print gives 208 at the same 700
        // x 220. On screen one row gets 220 - 2 x 10 = 200.
        if (c.style == PageStyle::Screen) {
            EXPECT_EQ(grid.CellHeight(), c.height == 220 ? 200 : 24);
        }
        EXPECT_EQ(grid.FontHeight(true), c.main);
        EXPECT_EQ(grid.FontHeight(false), c.small);
    }
}

// With the strip at the left, boundary 51 and top row 50 are the last entries of their tables, so
// an index error by one shows here.
TEST(PageGrid, FiftyColumnsFitTheTables)
{
    CPageGrid grid = MakeGrid(PageLayout::StripLeft, 50, 100, { 0, 0, 1600, 1200 });
    EXPECT_EQ(grid.Columns(), 50);
    EXPECT_EQ(grid.Boundary(51), grid.Margin());
    for (int k = 1; k <= 51; ++k)
        EXPECT_LT(grid.Boundary(k), grid.Boundary(k - 1)) << k;
    EXPECT_TRUE(grid.CellRect(99, 49, CellKind::Main).has_value());
    EXPECT_FALSE(grid.CellRect(0, 50, CellKind::Main).has_value());
    grid.SetRaisedTopRow(5);
    // The outline has 2 x 50 + 4 = 104 points.
    EXPECT_EQ(grid.Outline().size(), 104u);
    EXPECT_EQ(grid.TopRow(50), 5);

    grid.SetColumns(51);
    EXPECT_EQ(grid.Columns(), 50);
    grid.SetColumns(0);
    EXPECT_EQ(grid.Columns(), 1);
}

TEST(PageGrid, RunsRaiseTheFrameOverTheirColumns)
{
    struct Case {
        PageLayout layout;
        std::vector<int> topRows; // interval 0 .. 3
    } const cases[] = {
        // Strip at the right: interval 0 is the strip, column c is interval c + 1.
        { PageLayout::StripRight, { 4, 0, 4, 2 } },
        // Strip at the left: column c is interval c, the strip the last.
        { PageLayout::StripLeft, { 0, 4, 2, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        CPageGrid grid = MakeGrid(c.layout, 3, 10, { 0, 0, 700, 500 });
        // This call has to come before the runs, since it sets the top row of every column and
        // would wipe out what LowerTop stored. After it a run can only make the number smaller:
        // column 2 goes from 4 to 2 and ignores 3.
        grid.SetRaisedTopRow(4);
        grid.LowerTop(0, 0);
        grid.LowerTop(2, 2);
        grid.LowerTop(2, 3); // not lower than what the column has
        grid.LowerTop(1, 6); // below the default: the default stays
        // With three columns the index 3 is one too far. In the layout with the strip at the left
        // it would be the strip's own interval, which must keep 4.
        grid.LowerTop(3, 0); // outside the grid
        std::vector<int> tops;
        for (int i = 0; i <= 3; ++i)
            tops.push_back(grid.TopRow(i));
        EXPECT_EQ(tops, c.topRows);
        EXPECT_EQ(grid.Outline().size(), 10u);
    }
}

TEST(PageGrid, ResetGoesBackToTheDefaultsAndKeepsTheRectangle)
{
    CPageGrid grid = MakeGrid(PageLayout::StripLeft, 10, 20, { 0, 0, 700, 500 });
    // The raised row is set first so that the zeros expected after Reset prove that both the
    // default and the stored row of each interval tested were cleared.
    grid.SetRaisedTopRow(3);
    grid.Reset();
    EXPECT_EQ(grid.Columns(), 16);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Layout(), PageLayout::StripRight);
    EXPECT_EQ(grid.RaisedTopRow(), 0);
    EXPECT_EQ(grid.TopRow(3), 0);
    EXPECT_EQ(grid.Rectangle(), (plat::Rect { 0, 0, 700, 500 }));
}

TEST(PageGrid, AnOffsetRectangleMovesEveryCell)
{
    CPageGrid at0 = MakeGrid(PageLayout::StripRight, 10, 20, { 0, 0, 700, 500 });
    CPageGrid moved = MakeGrid(PageLayout::StripRight, 10, 20, { 30, 40, 730, 540 });
    for (CellKind kind : { CellKind::Main, CellKind::SmallLeft, CellKind::Whole, CellKind::Name }) {
        // The optional is read without a check, so the cell must exist for each kind listed: row
        // 5, column 2 is inside the grid, and 5 is also a valid character index in the collection
        // name.
        plat::Rect a = *at0.CellRect(5, 2, kind);
        EXPECT_EQ(moved.CellRect(5, 2, kind), a.Offset(30, 40)) << static_cast<int>(kind);
    }
    // Taking the offset of 30 and 40 from { 650, 55 } gives { 620, 15 }, the right half of column
    // 0 in row 0.
    EXPECT_EQ(moved.PointToCell({ 650, 55 }), at0.PointToCell({ 620, 15 }));
}

} // namespace
