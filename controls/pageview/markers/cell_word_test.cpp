/*
 * Checks CellWordAt against literal words, one per kind of cell, and against 0 where no character
 * lies under the point. Each literal reads as column and main flag, row and left-half flag, then
 * character: 0x8305'4E4B is main text, column 3, row 5, U+4E4B.
 */
#include "controls/pageview/markers/cell_word.h"

#include "controls/pageview/markers/marker_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace marker_test;

TEST(CellWord, NamesCharacterCellHalfAndClass)
{
    MarkedPage small(TextPage(false));
    MarkedPage main(TextPage(true));
    const CPageGrid& grid = main.Parser().Grid();
    // Only the height of row 5 is needed: paired with the x of a column boundary it gives a point
    // on the rule line, level with real text.
    const int row5 = Centre(main.CellRect(5, 3, CellKind::Main)).y;
    struct Case {
        const char* what;
        MarkedPage& page;
        plat::Point point;
        uint32_t word;
    } const cases[] = {
        { "small 之 in the left half", small, small.In(5, 3, CellKind::SmallLeft), 0x0385'4E4B },
        { "small 乎 in the right half", small, small.In(5, 3, CellKind::SmallRight), 0x0305'4E4E },
        { "main 之", main, main.In(5, 3, CellKind::Main), 0x8305'4E4B },
        { "main 十 in the last row of column 1", main, main.In(9, 1, CellKind::Main), 0x8109'5341 },
        { "main 天 in column 3, row 0", main, main.In(0, 3, CellKind::Main), 0x8300'5929 },
        { "an empty cell", main, main.In(5, 2, CellKind::Main), 0 },
        { "the rule between columns 3 and 2", main, { grid.Boundary(4), row5 }, 0 },
        { "the frame outside the text area", main, { 2, 2 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellWordAt(c.page.Parser(), c.point), c.word) << c.what;
}

} // namespace
