/*
 * Checks the character list, and the parser that fills it, on small records built in memory. The
 * tests parse a record and then look at list order, end rows, marks, text or cells, so a failure
 * can come from the parser as well as from the list. Runs give the column before the row, while
 * FindAt and SelectRange take the row first. The tests with points also rest on the rectangle
 * given to the parser, from which the pixel positions follow.
 */
#include "controls/pageview/model/page_char_list.h"
#include "controls/pageview/model/page_text_parser.h"

#include "controls/pageview/model/page_render_settings.h"

#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kMain = 3;
constexpr uint32_t kLeft = 1 | 0x10;
constexpr uint32_t kRight = 1 | 0x20;

// Sets the grid size only; the other header fields keep their defaults.
RecordHeaderFields Grid(uint16_t columns, uint16_t rows)
{
    RecordHeaderFields h;
    h.columns = columns;
    h.rows = rows;
    return h;
}

bool Parse(CPageTextParser& parser, const std::vector<uint8_t>& record)
{
    return parser.Parse(record.data(), record.size());
}

// The characters in list order, as text.
std::u16string Order(const CPageCharList& list)
{
    std::u16string text;
    for (const CPageCharItem& item : list.Items())
        text += item.character;
    return text;
}

// Blocks decide the order. 三四 and 五六 both end at row 4, so the right half is read whole before the
// left; 六 in row 3 still comes before 八 in row 6, as its block has ended by then. In print the
// same rule orders the small text among itself.
TEST(PageCharList, ReadingOrderOfColumnsRowsAndHalves)
{
    // Column 0: main 一 二, then a block of small text (right half 三 四,
    // left half 五 六), main 七, a second block (right 八, left 九).
    // Column 1: main 十. Written in scrambled record order.
    const std::vector<uint8_t> record = PageTextRecordWriter(Grid(4, 10))
                                            .AddRuns({ { 1, 0, kMain, u"十" },
                                                       { 0, 6, kLeft, u"九" },
                                                       { 0, 2, kLeft, u"五六" },
                                                       { 0, 4, kMain, u"七" },
                                                       { 0, 6, kRight, u"八" },
                                                       { 0, 2, kRight, u"三四" },
                                                       { 0, 0, kMain, u"一二" } })
                                            .Build();
    // On screen only 一二 stand ahead of the first small character, hence 2; in print all four main
    // characters do, hence 4.
    struct Case {
        PageStyle style;
        std::u16string order;
        size_t firstSmall; // main items at the head of the list
    } const cases[] = {
        { PageStyle::Screen, u"一二三四五六七八九十", 2 },
        // Print: all main text first, then all small text.
        { PageStyle::Print, u"一二七十三四五六八九", 4 },
    };
    for (const Case& c : cases) {
        // The style is given when the parser is made and decides how the list is sorted, so each
        // case needs a parser of its own.
        CPageTextParser parser(c.style);
        ASSERT_TRUE(Parse(parser, record));
        EXPECT_EQ(Order(parser.Chars()), c.order);
        EXPECT_EQ(parser.Chars().FirstSmall(), c.firstSmall);
    }
}

// 甲 in row 5 finds 乙 in row 9. For 丙 in row 12 the next main character in sorted order is 丁, which
// stands in column 3; a search that ignored the column would give 9 there instead of no end row.
TEST(PageCharList, EndRowOfSmallTextIsTheNextMainCharacterBelow)
{
    CPageTextParser parser;
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(4, 20))
                                  .AddRuns({ { 2, 5, kLeft, u"甲" },
                                             { 2, 9, kMain, u"乙" },
                                             { 2, 12, kRight, u"丙" },
                                             { 3, 9, kMain, u"丁" },
                                             { 2, 9, kRight, u"戊" } })
                                  .Build()));
    // Gives -1 for a character that is not in the list, which none of the expectations accept, so
    // a lost character fails the test.
    auto endRowOf = [&](char16_t character) {
        for (const CPageCharItem& item : parser.Chars().Items())
            if (item.character == character)
                return item.endRow;
        return -1;
    };
    EXPECT_EQ(endRowOf(u'甲'), 9);
    EXPECT_EQ(endRowOf(u'戊'), 9); // at the main character's own row
    EXPECT_EQ(endRowOf(u'丙'), kNoEndRow);
}

// The selections start and end at different places around the small text. A bracket has to open at
// the first selected small character and close after the last, even when other characters of the
// same block are not selected.
TEST(PageCharList, SelectedTextMarksSmallTextWithBrackets)
{
    // 甲 乙 (main), 丙 丁 (small, left half), 戊 (main) in column 0.
    CPageTextParser parser;
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(3, 10))
                                  .AddRuns({ { 0, 0, kMain, u"甲乙" }, { 0, 2, kLeft, u"丙丁" }, { 0, 4, kMain, u"戊" } })
                                  .Build()));
    // The rows in the cases below rest on this order, so the test stops here if it differs.
    ASSERT_EQ(Order(parser.Chars()), u"甲乙丙丁戊");
    struct Case {
        const char* name;
        int fromRow, toRow;
        std::u16string text;
    } const cases[] = {
        { "all", 0, 4, u"甲乙（丙丁）戊" },
        { "only small text", 2, 3, u"（丙丁）" },
        { "ending in small text", 1, 2, u"乙（丙）" },
        { "starting in small text", 3, 4, u"（丁）戊" },
        { "one main character", 4, 4, u"戊" },
    };
    CPageCharList& chars = parser.Chars();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first makes the cases independent of each other.
        chars.SelectRange(c.fromRow, 0, c.toRow, 0, kCharSelected, true);
        EXPECT_TRUE(chars.AnySelected());
        EXPECT_EQ(chars.SelectedText(), c.text);
    }
    chars.ClearSelection();
    EXPECT_FALSE(chars.AnySelected());
    EXPECT_EQ(chars.SelectedText(), u"");
}

// There is only main text, so no brackets are added and the length must be exactly 50 * 100 =
// 5000. Each column repeats a character of its own, so the first and the last unit show that the
// text runs from column 0 to column 49.
TEST(PageCharList, SelectedTextOfAFullPageIsWhole)
{
    // 50 columns of 100 characters: far more than 1023 units.
    PageTextRecordWriter writer(Grid(50, 100));
    std::vector<RecordRun> runs;
    for (uint32_t column = 0; column < 50; ++column)
        runs.push_back({ column, 0, kMain, std::u16string(100, static_cast<char16_t>(u'一' + column)) });
    writer.AddRuns(runs);
    const std::vector<uint8_t> record = writer.Build();
    CPageTextParser parser;
    parser.SetRectangle({ 0, 0, 1024, 768 });
    ASSERT_TRUE(Parse(parser, record));
    parser.SelectAll();
    const std::u16string text = parser.Chars().SelectedText();
    ASSERT_EQ(text.size(), 5000u);
    EXPECT_EQ(text.front(), u'一');
    EXPECT_EQ(text.back(), static_cast<char16_t>(u'一' + 49));
}

// From row 2 of column 1 to row 1 of column 3, the selection takes rows 2 and 3 of column 1, all
// four rows of column 2, and rows 0 and 1 of column 3.
TEST(PageCharList, SelectRangeAcrossColumns)
{
    // Columns 0 .. 3, rows 0 .. 3 each, numbered by column and row.
    std::vector<RecordRun> runs;
    for (uint32_t column = 0; column < 4; ++column)
        runs.push_back({ column, 0, kMain, u"一二三四" });
    CPageTextParser parser;
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(4, 4)).AddRuns(runs).Build()));
    // Writes each marked cell as its column digit and then its row digit, so "12" is column 1, row
    // 2. With four columns and four rows one digit each is enough.
    auto selected = [&] {
        std::string cells;
        for (const CPageCharItem& item : parser.Chars().Items())
            if (item.flags & kCharSelected)
                cells += std::to_string(item.column) + std::to_string(item.row) + " ";
        return cells;
    };
    struct Case {
        int row1, column1, row2, column2;
        std::string cells;
    } const cases[] = {
        { 1, 0, 2, 0, "01 02 " },
        { 2, 0, 1, 0, "01 02 " }, // one column: rows in either order
        { 2, 1, 1, 3, "12 13 20 21 22 23 30 31 " },
        { 3, 0, 0, 1, "03 10 " },
        { 0, 2, 0, 1, "" }, // the right column must come first
    };
    for (const Case& c : cases) {
        parser.Chars().SelectRange(c.row1, c.column1, c.row2, c.column2, kCharSelected, true);
        EXPECT_EQ(selected(), c.cells) << c.row1 << c.column1 << c.row2 << c.column2;
    }
    // Without clearing first the marks add up.
    parser.Chars().SelectRange(0, 3, 0, 3, kCharSelected, false);
    EXPECT_EQ(selected(), "30 ");
}

// Column 1, row 3 has both halves, column 2, row 5 only the right one; a lookup that fell back to
// the other half would show up in the second.
TEST(PageCharList, FindAtTellsTheHalvesApart)
{
    CPageTextParser parser;
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(4, 10))
                                  .AddRuns({ { 1, 3, kLeft, u"甲" }, { 1, 3, kRight, u"乙" }, { 2, 5, kRight, u"丙" },
                                             { 0, 0, kMain, u"丁" } })
                                  .Build()));
    struct Case {
        int row, column;
        bool left;
        char16_t found; // 0: nothing
    } const cases[] = {
        { 3, 1, true, u'甲' },
        { 3, 1, false, u'乙' },
        { 5, 2, true, 0 }, // a right half only: not found with the left-half flag
        { 5, 2, false, u'丙' },
        { 0, 0, true, u'丁' }, // main text in either half
        { 0, 0, false, u'丁' },
        { 9, 3, false, 0 },
    };
    for (const Case& c : cases) {
        const CPageCharItem* item = parser.Chars().FindAt(c.row, c.column, c.left);
        EXPECT_EQ(item ? item->character : 0, c.found) << c.row << ":" << c.column << " " << c.left;
    }
}

// Main characters numbered 1 .. 12 in one column; which of them are hits.
std::vector<int> MainHits(std::vector<HitRange> ranges, uint32_t selector = 1, uint32_t count = 0xFFFF)
{
    CPageTextParser parser;
    // A count of 0xFFFF means the real number of ranges; another value lets a test announce fewer
    // or more ranges than it passes.
    const uint32_t n = count == 0xFFFF ? static_cast<uint32_t>(ranges.size()) : count;
    // The hit word has the count in its upper 16 bits and the selector in the lower 16: two ranges
    // with selector 1 give 0x20001. It is set before parsing, because Add takes the hit mark
    // together with the character.
    parser.SetHits(ranges, n << 16 | selector);
    // Main text has the numbers 1 to 6 in column 0 and goes on with 7 to 12 in column 1. The small
    // text between them is counted on its own, from 1 to 3.
    const std::vector<uint8_t> record = PageTextRecordWriter(Grid(2, 20))
                                            .AddRuns({ { 0, 0, kMain, u"一二三四五六" }, { 1, 0, kLeft, u"甲乙丙" },
                                                       { 1, 3, kMain, u"七八九十百千" } })
                                            .Build();
    parser.Parse(record.data(), record.size());
    std::vector<int> hits;
    // Main and small numbers overlap, so the sign tells the classes apart in the result, which is
    // in list order.
    for (const CPageCharItem& item : parser.Chars().Items())
        if (item.flags & kCharHit)
            hits.push_back(item.IsMain() ? item.runningNumber : -item.runningNumber);
    return hits;
}

// The second value of a range is its first number and the third its count, so { 0, 3, 2 } marks 3
// and 4. The results expect one walk through the ranges while the numbers rise: a range whose
// numbers have gone by marks nothing, but the next one must still work. In the last case 11 +
// 0xFFFFFFFF would wrap to 10 in 32 bits, yet 11 and 12 must be marked.
TEST(PageCharList, HitRangesMarkRunningNumbers)
{
    struct Case {
        const char* name;
        std::vector<HitRange> ranges;
        uint32_t selector;
        std::vector<int> hits; // small text negative
    } const cases[] = {
        { "two ranges in order", { { 0, 3, 2 }, { 0, 10, 1 } }, 1, { 3, 4, 10 } },
        { "the same ranges out of order: only the first range", { { 0, 10, 1 }, { 0, 3, 2 } }, 1, { 10 } },
        { "a range of count 0 does not stall the rest", { { 0, 3, 2 }, { 0, 6, 0 }, { 0, 10, 1 } }, 1, { 3, 4, 10 } },
        { "a range already passed does not stall the rest", { { 0, 3, 2 }, { 0, 1, 1 }, { 0, 10, 1 } }, 1, { 3, 4, 10 } },
        { "ranges count small text", { { 0, 2, 2 } }, 0, { -2, -3 } },
        { "another selector marks nothing", { { 0, 3, 2 } }, 2, {} },
        { "a range reaching past the last number", { { 0, 11, 0xFFFFFFFF } }, 1, { 11, 12 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainHits(c.ranges, c.selector), c.hits);
    }
    // The hit word counts the ranges; no more than given are read.
    EXPECT_EQ(MainHits({ { 0, 3, 2 }, { 0, 10, 1 } }, 1, 1), (std::vector<int> { 3, 4 }));
    // The count says 500 but one range is given, and reading has to end with that one.
    EXPECT_EQ(MainHits({ { 0, 3, 2 } }, 1, 500), (std::vector<int> { 3, 4 }));
}

// A rectangle of 700 by 500 gives a margin of 10, a column pitch of 680 / 10.75 = 63.26 and rows
// of 480 / 20 = 24, from which the coordinates below follow. The corrections check that the first
// replacement stores the old character and the second leaves it as it is.
TEST(PageTextParser, PointsFindCellsAndCorrectionsKeepTheFirstCharacter)
{
    CPageTextParser parser;
    parser.SetRectangle({ 0, 0, 700, 500 });
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(10, 20))
                                  .AddRuns({ { 0, 3, kMain, u"甲" }, { 1, 0, kLeft, u"乙" }, { 1, 0, kRight, u"丙" } })
                                  .Build()));
    // Strip at the right: column 0 lies between 579 and 642, row 3 from 82.
    const plat::Point onMain { 610, 90 };
    std::optional<PageCellInfo> info = parser.CellInfo(onMain);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->character, u'甲');
    // The cell number is column * 256 + row.
    EXPECT_EQ(info->cell, 0 * 256 + 3);
    EXPECT_EQ(info->kind, PageCharKind::Main);
    EXPECT_FALSE(parser.CellInfo({ 610, 40 }).has_value()); // an empty cell
    EXPECT_FALSE(parser.CellInfo({ 579, 90 }).has_value()); // a rule
    // Column 1 lies between 516 and 579.
    EXPECT_EQ(parser.Character({ 525, 15 }), u'乙');
    // 570 is 9 from the right edge of the column and 54 from the left, so it means the right half;
    // 525 is the opposite case.
    EXPECT_EQ(parser.Character({ 570, 15 }), u'丙');
    EXPECT_EQ(parser.CellInfo({ 525, 15 })->cell, 1 * 256 + 0);

    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    // In GDI a new memory DC holds a bitmap of a single pixel, so one as large as the page is
    // needed for the pixel check below.
    dc->SelectObject(plat::CreateBitmap(700, 500, 1, 32, nullptr));
    CPageRenderSettings settings;
    settings.SetPattern(1);
    // 0 says that this character has not been corrected yet.
    EXPECT_EQ(parser.CharacterBeforeCorrection(onMain), 0);
    parser.ReplaceCharacter(*dc, 3, 0, false, u'乾', settings);
    parser.ReplaceCharacter(*dc, 3, 0, false, u'坤', settings);
    EXPECT_EQ(parser.Character(onMain), u'坤');
    EXPECT_EQ(parser.CharacterBeforeCorrection(onMain), u'甲');
    EXPECT_TRUE(parser.Chars().FindAt(3, 0, false)->flags & kCharCorrected);
    // Drawn at once, black on red.
    const plat::Rect cell = *parser.Grid().CellRect(3, 0, CellKind::Main);
    // Read just inside the corner of the cell, where the background is expected and not a stroke.
    EXPECT_EQ(dc->GetPixel(cell.left + 1, cell.top + 1), plat::RGB(255, 0, 0));
    // An empty cell takes no correction.
    parser.ReplaceCharacter(*dc, 5, 0, false, u'乾', settings);
    EXPECT_EQ(parser.Chars().Items().size(), 3u);
}

// Each y is made of the margin of 10, a number of rows of 24, and 5 more to land inside the row.
TEST(PageTextParser, SelectBetweenTwoPointsInReadingOrder)
{
    std::vector<RecordRun> runs;
    for (uint32_t column = 0; column < 10; ++column)
        runs.push_back({ column, 0, kMain, std::u16string(20, u'字') });
    CPageTextParser parser;
    parser.SetRectangle({ 0, 0, 700, 500 });
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(10, 20)).AddRuns(runs).Build()));
    auto count = [&] {
        int n = 0;
        for (const CPageCharItem& item : parser.Chars().Items())
            n += (item.flags & kCharSelected) ? 1 : 0;
        return n;
    };
    // From row 10 of column 0 to row 4 of column 1, dragged either way.
    parser.SelectBetween({ 610, 10 + 24 * 10 + 5 }, { 540, 10 + 24 * 4 + 5 });
    // Rows 10 to 19 of column 0, then rows 0 to 4 of column 1.
    EXPECT_EQ(count(), 10 + 5);
    parser.SelectBetween({ 540, 10 + 24 * 4 + 5 }, { 610, 10 + 24 * 10 + 5 });
    EXPECT_EQ(count(), 15);
    parser.SelectAll();
    EXPECT_EQ(count(), 200);
}

// The second record asks for 51 columns and must be refused. After that the parser has to be empty
// and not show the first page any more; 16 is the column count that the grid's Reset sets, and
// comes from neither record.
TEST(PageTextParser, ARefusedRecordLeavesNothingOfThePageBefore)
{
    BilevelImage blank(8, 8);
    CPageTextParser parser;
    ASSERT_TRUE(Parse(parser, PageTextRecordWriter(Grid(10, 20))
                                  .AddRuns({ { 0, 0, kMain, u"甲乙" } })
                                  .AddGlyphs({ { 1, 1, 1, 1, 0, WriteGroup4Tiff(blank) } })
                                  .Build()));
    EXPECT_TRUE(parser.HasPage());
    EXPECT_EQ(parser.Glyphs().Pictures().size(), 1u);
    EXPECT_EQ(parser.Grid().Columns(), 10);

    EXPECT_FALSE(Parse(parser, PageTextRecordWriter(Grid(51, 20)).AddRuns({ { 0, 0, kMain, u"丙" } }).Build()));
    EXPECT_FALSE(parser.HasPage());
    EXPECT_TRUE(parser.Chars().Items().empty());
    EXPECT_TRUE(parser.Glyphs().Pictures().empty());
    EXPECT_EQ(parser.Grid().Columns(), 16);
}

} // namespace
