/*
 * Checks the printed page through its grid numbers and through the pixels it leaves on an
 * in-memory sheet. Most tests compose a sample record over an 800 x 1200 rectangle, draw it on a
 * sheet of one known colour and then look for pixels that changed. The rectangle is set before the
 * record is composed, and the same rectangle is then used for drawing. The grid's cell rectangles
 * tell the tests where ink may lie.
 */
#include "reader/print/page_composer.h"

#include "controls/pageview/model/page_test_support.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace page_test;
using plat::RGB;

constexpr plat::COLORREF kBlack = RGB(0, 0, 0);
constexpr plat::COLORREF kWhite = RGB(255, 255, 255);
constexpr plat::COLORREF kBackground = RGB(200, 220, 240);
// The origin is 0, 0, so right and bottom also serve as the bitmap's width and height and as the
// limits of the pixel loops.
const plat::Rect kSheet { 0, 0, 800, 1200 };

// Makes a 32-bit memory sheet filled with one colour, so that a pixel of another colour must come
// from what the test draws afterwards.
std::unique_ptr<plat::DC> Sheet(plat::COLORREF fill)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(kSheet.right, kSheet.bottom, 1, 32, nullptr));
    dc->FillRect(kSheet, plat::Brush::CreateSolidBrush(fill));
    return dc;
}

// Returns the composer by pointer because its copying is deleted and it has no move. The check is
// an EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
std::unique_ptr<CPageComposer> Composed(const std::vector<uint8_t>& record, std::u16string_view book = u"史記")
{
    auto composer = std::make_unique<CPageComposer>(book);
    composer->SetRectangle(kSheet);
    EXPECT_TRUE(composer->Compose(record.data(), record.size()));
    return composer;
}

// Parses one record in both styles with the same rectangle, so a difference between the two grids
// comes from the style alone. The divisions in the table drop the fraction: at W = 800 the thick
// rule is 800 / 150 = 5 on screen and 800 / 200 = 4 in print, and the pad is 1600 / 350 = 4
// against 1600 / 500 = 3. The thin rule comes to 2 in both styles at this width.
TEST(PageComposer, DiffersFromTheScreenAsPrintingNeeds)
{
    const std::vector<uint8_t> record = SampleTextPage();
    CPageTextParser screen(PageStyle::Screen);
    screen.SetRectangle(kSheet);
    ASSERT_TRUE(screen.Parse(record.data(), record.size()));
    std::unique_ptr<CPageComposer> print = Composed(record);
    const CPageGrid& s = screen.Grid();
    const CPageGrid& p = print->Page().Grid();

    // 800 x 1200, 10 columns of 20 rows, strip at the right; column 0's
    // left edge is X[2].
    struct Row {
        const char* quantity;
        std::function<int(const CPageGrid&)> value;
        int screen;
        int print;
    } const rows[] = {
        { "thin: W / 350 against W / 400", [](const CPageGrid& g) { return g.Thin(); }, 2, 2 },
        { "thick: W / 150 against W / 200", [](const CPageGrid& g) { return g.Thick(); }, 5, 4 },
        { "pad: 2W / 350 against 2W / 500", [](const CPageGrid& g) { return g.Pad(); }, 4, 3 },
        { "main character height", [](const CPageGrid& g) { return g.FontHeight(true); }, 47, 59 },
        { "small character height", [](const CPageGrid& g) { return g.FontHeight(false); }, 32, 33 },
        { "left of a right-half cell: x + cw / 2 against + p",
          [](const CPageGrid& g) { return g.CellRect(0, 0, CellKind::SmallRight)->left; }, 698, 702 },
        { "left of the strip cells: strip left against + 2",
          [](const CPageGrid& g) { return g.CellRect(0, 0, CellKind::Name)->left; }, 734, 738 },
        { "top of the book name: t / 4 against 3t / 8",
          [](const CPageGrid& g) { return g.CellRect(0, 2, CellKind::Book)->top; }, 568, 714 },
    };
    for (const Row& row : rows) {
        // Adds the quantity's name to a failure, which would otherwise show only the two numbers.
        SCOPED_TRACE(row.quantity);
        EXPECT_EQ(row.value(s), row.screen);
        EXPECT_EQ(row.value(p), row.print);
    }

    // Everything else is shared: columns, rows and the boundaries' rule.
    EXPECT_EQ(p.Columns(), s.Columns());
    EXPECT_EQ(p.Rows(), s.Rows());
    EXPECT_EQ(p.RaisedTopRow(), s.RaisedTopRow());

    // Search hits are never marked in print, and main text comes first.
    for (const CPageCharItem& item : print->Page().Chars().Items())
        EXPECT_EQ(item.flags, 0u);
    // The partition test fails as soon as a main character follows a small one; it does not look
    // at the order inside either group.
    const auto& items = print->Page().Chars().Items();
    EXPECT_TRUE(std::is_partitioned(items.begin(), items.end(), [](const CPageCharItem& i) { return i.IsMain(); }));
}

// Collects the colour of each pixel on the sheet. The tinted background differs from both paper
// white and ink black, so untouched areas can be told from white that was drawn.
TEST(PageComposer, PrintsOnlyBlackWhiteAndTheBackground)
{
    std::unique_ptr<CPageComposer> composer = Composed(SampleTextPage());
    std::unique_ptr<plat::DC> sheet = Sheet(kBackground);
    composer->Draw(*sheet, kSheet);
    const plat::BitmapSurface& surface = *sheet->TargetSurface();
    ASSERT_TRUE(plat::WritePng(RenderFolder() / "printed_text_page_800x1200.png", surface));
    std::set<plat::COLORREF> colours;
    for (int y = 0; y < kSheet.bottom; ++y)
        for (int x = 0; x < kSheet.right; ++x)
            colours.insert(PixelAt(surface, x, y));
    // Equality of the sets works both ways: an extra colour, such as a grey from smoothed edges,
    // fails, and so does the absence of one of the three.
    EXPECT_EQ(colours, (std::set<plat::COLORREF> { kBlack, kWhite, kBackground }));

    // The glyph picture: its black square black, its paper white.
    const CPageTextParser& page = composer->Page();
    ASSERT_EQ(page.Glyphs().Pictures().size(), 1u);
    // The rectangle is optional and is dereferenced directly, which relies on the single picture
    // having a place in the grid.
    const plat::Rect glyph = *page.Glyphs().PictureRect(page.Glyphs().Pictures()[0]);
    EXPECT_EQ(PixelAt(surface, glyph.left + glyph.Width() / 2, glyph.top + glyph.Height() / 2), kBlack);
    // Two pixels in from the corner lies on the picture's paper, clear of the black square at its
    // centre.
    EXPECT_EQ(PixelAt(surface, glyph.left + 2, glyph.top + 2), kWhite);
    // The white pixels must span the picture's full width. If none is found, the empty rectangle
    // gives width 0 and the check fails without touching an empty optional.
    EXPECT_EQ(ColourBox(surface, glyph, kWhite).value_or(plat::Rect {}).Width(), glyph.Width());

    // The frame and its rules are black.
    const CPageGrid& grid = page.Grid();
    EXPECT_EQ(PixelAt(surface, grid.Boundary(3), kSheet.bottom - grid.Margin() - 5), kBlack);
}

// Draws the characters one at a time, because on a full page ink that strays into the next cell
// could not be told from that cell's own character.
TEST(PageComposer, EveryCharacterStaysInsideItsCell)
{
    std::unique_ptr<CPageComposer> composer = Composed(SampleTextPage());
    const CPageTextParser& page = composer->Page();
    std::unique_ptr<plat::DC> sheet = Sheet(kWhite);
    CPageRenderSettings settings;
    const plat::BitmapSurface& surface = *sheet->TargetSurface();
    int checked = 0;
    for (const CPageCharItem& item : page.Chars().Items()) {
        const plat::Rect cell = *page.Grid().CellRect(item.row, item.column, ToCellKind(item.kind));
        // The search area reaches 40 pixels beyond the cell, so that escaping ink is seen. It is
        // cleared before each character because neighbouring areas overlap and would still hold
        // the previous one's ink.
        const plat::Rect around = Grow(cell, 40);
        sheet->FillRect(around, plat::Brush::Stock(plat::WHITE_BRUSH));
        page.Chars().DrawOne(*sheet, item, settings);
        const std::optional<plat::Rect> box = ColourBox(surface, around, kBlack);
        ASSERT_TRUE(box) << "no ink for " << item.column << ":" << item.row;
        // The intersection equals the box only when the box lies wholly inside the cell, with one
        // pixel of tolerance on each side.
        EXPECT_EQ(box->Intersect(Grow(cell, 1)), *box) << "character " << item.column << ":" << item.row;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(page.Chars().Items().size()));
}

// Draws the same record with and without a book name. The two sheets share everything else, so the
// pixels that differ are the ink of the name.
TEST(PageComposer, BookNameAndCollectionNameStandInTheirStripCells)
{
    const std::vector<uint8_t> record = SampleTextPage();
    std::unique_ptr<CPageComposer> named = Composed(record, u"史記");
    std::unique_ptr<CPageComposer> unnamed = Composed(record, u"");
    std::unique_ptr<plat::DC> a = Sheet(kWhite);
    std::unique_ptr<plat::DC> b = Sheet(kWhite);
    named->Draw(*a, kSheet);
    unnamed->Draw(*b, kSheet);
    // What the book name adds lies in its cells, each cell holding ink.
    const CPageGrid& grid = named->Page().Grid();
    // The name has two characters, one in each of these cells: rows 0 and 1 of column 2.
    const plat::Rect first = *grid.CellRect(0, 2, CellKind::Book);
    const plat::Rect second = *grid.CellRect(1, 2, CellKind::Book);
    const plat::BitmapSurface& sa = *a->TargetSurface();
    const plat::BitmapSurface& sb = *b->TargetSurface();
    std::optional<plat::Rect> added[2];
    for (int y = 0; y < kSheet.bottom; ++y) {
        for (int x = 0; x < kSheet.right; ++x) {
            if (PixelAt(sa, x, y) == PixelAt(sb, x, y))
                continue;
            // A differing pixel outside both cells stops the test, so one that is not in the first
            // cell belongs to the second.
            const bool inFirst = Grow(first, 1).Contains({ x, y });
            ASSERT_TRUE(inFirst || Grow(second, 1).Contains({ x, y })) << "ink of the book name at " << x << "," << y;
            std::optional<plat::Rect>& box = added[inFirst ? 0 : 1];
            // Grows the cell's box to take in this pixel. Right and bottom are exclusive, hence
            // the + 1: a lone pixel at x = 10 gives 10 to 11, a width of 1.
            box = box ? plat::Rect { std::min(box->left, x), std::min(box->top, y), std::max(box->right, x + 1),
                                     std::max(box->bottom, y + 1) }
                      : plat::Rect { x, y, x + 1, y + 1 };
        }
    }
    EXPECT_TRUE(added[0]);
    EXPECT_TRUE(added[1]);

    // The printed collection name begins one cell lower than on screen.
    EXPECT_FALSE(HasColour(sa, *grid.CellRect(0, 0, CellKind::Name), kBlack));
    EXPECT_TRUE(HasColour(sa, *grid.CellRect(1, 0, CellKind::Name), kBlack));
}

// Feeds one composer a good page before each bad one, so that there is something left over to
// print if a failed Compose did not clear it.
TEST(PageComposer, AFailedPageNeverPrintsAsThePageBefore)
{
    std::unique_ptr<CPageComposer> composer = Composed(SampleTextPage());
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
    } const cases[] = {
        { "an empty block area", PageTextRecordWriter().Build() },
        { "51 columns, refused like on screen", PageTextRecordWriter({ 0, 51, 20 }).AddRuns({ { 0, 0, 3, u"甲" } }).Build() },
        { "cut short", std::vector<uint8_t>(20, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer and the size come from two temporary vectors, which both live until the
        // whole statement ends, so the data outlasts the call.
        ASSERT_TRUE(composer->Compose(SampleTextPage().data(), SampleTextPage().size()));
        EXPECT_FALSE(composer->Compose(c.record.data(), c.record.size()));
        EXPECT_FALSE(composer->HasPage());
        EXPECT_TRUE(composer->Page().Chars().Items().empty());
        EXPECT_TRUE(composer->Page().Glyphs().Pictures().empty());
        // After the failure the grid reports 16 columns and no longer the sample page's 10.
        EXPECT_EQ(composer->Page().Grid().Columns(), 16);
        std::unique_ptr<plat::DC> sheet = Sheet(kBackground);
        composer->Draw(*sheet, kSheet);
        // Drawing without a page must leave the sheet untouched, without even a frame or white
        // paper.
        EXPECT_FALSE(AnyPixel(*sheet->TargetSurface(), kSheet, [](plat::COLORREF c) { return c != kBackground; }));
    }
}

// Takes the column count to 50, which is accepted, while the test above has 51 refused. The print
// area is inset from the sheet, which leaves a border on all four sides where stray drawing would
// show.
TEST(PageComposer, FiftyColumnsPrintInsideTheSheet)
{
    std::vector<RecordRun> runs;
    for (uint32_t column = 0; column < 50; ++column)
        runs.push_back({ column, 0, 3, u"天地玄黃" });
    RecordHeaderFields header;
    header.layoutWord = 0x02;
    header.columns = 50;
    header.rows = 30;
    header.raisedTopRow = 3;
    const std::vector<uint8_t> record = PageTextRecordWriter(header).AddRuns(runs).Build();
    CPageComposer composer(u"史記");
    // The area is 700 pixels wide, so 50 columns get at most 14 pixels each, and less once the
    // frame and strip take their share.
    const plat::Rect area { 50, 60, 750, 1140 };
    composer.SetRectangle(area);
    ASSERT_TRUE(composer.Compose(record.data(), record.size()));
    EXPECT_EQ(composer.Page().Grid().Outline().size(), 104u);
    std::unique_ptr<plat::DC> sheet = Sheet(kBackground);
    composer.Draw(*sheet, area);
    const plat::BitmapSurface& surface = *sheet->TargetSurface();
    for (int y = 0; y < kSheet.bottom; ++y) {
        for (int x = 0; x < kSheet.right; ++x) {
            if (!area.Contains({ x, y })) {
                // An ASSERT stops at the first stray pixel, where an EXPECT could report
                // thousands.
                ASSERT_EQ(PixelAt(surface, x, y), kBackground) << x << "," << y;
            }
        }
    }
    // Column 49 is the last one; ink there shows that the text was not cut off before the final
    // column.
    EXPECT_TRUE(HasColour(surface, *composer.Page().Grid().CellRect(0, 49, CellKind::Main), kBlack));
}

} // namespace
