/*
 * Renders a text page into an 800 x 600 bitmap, lays note markers over it, and judges the layer by
 * the pixels it leaves and the ids its hit test returns. A test builds a MarkedPage, loads
 * DatumItem records, then draws them or probes points with HitTest. The layer draws on top of
 * whatever the bitmap holds, so the page has to be painted first, and again wherever earlier marks
 * must vanish. Helpers compare the whole bitmap before and after, which shows stray drawing as
 * well as missing drawing.
 */
#include "controls/pageview/markers/datum_layer.h"

#include "controls/pageview/markers/marker_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

using namespace marker_test;

constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

// The pixels of the window, to compare before and after.
std::vector<plat::COLORREF> Snapshot(const plat::BitmapSurface& surface)
{
    // Row by row from the top, so pixel (x, y) lands at y * width + x; UnchangedOutside indexes
    // the result that way.
    std::vector<plat::COLORREF> pixels;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            pixels.push_back(PixelAt(surface, x, y));
    return pixels;
}

// Whether every pixel outside the `changed` rectangles is as in `before`.
bool UnchangedOutside(const plat::BitmapSurface& surface, const std::vector<plat::COLORREF>& before,
    std::initializer_list<plat::Rect> changed)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const bool inside = std::any_of(changed.begin(), changed.end(),
                [&](const plat::Rect& r) { return r.Contains({ x, y }); });
            // The snapshot must come from a surface of the same size, or this index points at
            // another pixel or past the end.
            if (!inside && PixelAt(surface, x, y) != before[size_t(y) * surface.Width() + x])
                return false;
        }
    return true;
}

TEST(DatumLayer, DrawsABookmarkCentredOnItsPointThroughItsMask)
{
    MarkedPage page(TextPage(true));
    page.PaintPage();
    // Taken after the page is painted and before any marker, so every later difference comes from
    // the layer.
    const std::vector<plat::COLORREF> before = Snapshot(page.Pixels());
    // ColourBox measures by colour alone, so a page that already held this colour would spoil the
    // boxes below.
    ASSERT_FALSE(HasColour(page.Pixels(), kClient, kBookmarkColour));

    // Page (100, 300) is pixel (200, 300); the 20 x 24 picture's top-left
    // lies half its size above and left of it. Near the corner it is held
    // at 0.
    const DatumItem items[] = { Bookmark(1, 100, 300), Bookmark(2, 2, 3) };
    // The second bookmark's page point (2, 3) is pixel (4, 3). Centring would put the picture's
    // corner at (-6, -9), so it is moved to (0, 0) and still shows at full size.
    page.Layer().Load(items, 2);
    page.Layer().Draw(page.Window(), kClient, false);
    // The search starts at (100, 100) to leave the corner bookmark out. The picture covers x 190
    // to 210, but only its left 10 columns carry the colour, hence a box ending at 200.
    EXPECT_EQ(ColourBox(page.Pixels(), { 100, 100, 800, 600 }, kBookmarkColour), (plat::Rect { 190, 288, 200, 312 }));
    EXPECT_EQ(ColourBox(page.Pixels(), { 0, 0, 100, 100 }, kBookmarkColour), (plat::Rect { 0, 0, 10, 24 }));
    // Everywhere else, the right halves of the pictures under the mask's
    // white included, the page is as it was.
    EXPECT_TRUE(UnchangedOutside(page.Pixels(), before, { { 190, 288, 200, 312 }, { 0, 0, 10, 24 } }));
    page.Save("markers_bookmarks.png");
}

TEST(DatumLayer, KeepsBookmarksInsideThePaintedArea)
{
    MarkedPage page(TextPage(true));
    page.PaintPage();
    const std::vector<plat::COLORREF> before = Snapshot(page.Pixels());
    const DatumItem item = Bookmark(1, 100, 300); // pixels 190 .. 200 wide, 288 .. 312 high
    page.Layer().Load(&item, 1);
    // This area cuts through the picture. The coloured part is trimmed to x 195 to 200 and y 288
    // to 300; had the picture been shifted to fit, as at the window's corner, it would show 10
    // columns starting at 195.
    const plat::Rect painted { 195, 0, 800, 300 };
    page.Layer().Draw(page.Window(), painted, false);
    EXPECT_EQ(ColourBox(page.Pixels(), kClient, kBookmarkColour), (plat::Rect { 195, 288, 200, 300 }));
    EXPECT_TRUE(UnchangedOutside(page.Pixels(), before, { painted }));
}

TEST(DatumLayer, PunctuationSitsInItsCellInItsColour)
{
    MarkedPage page(TextPage(true));
    // CellRect takes the row first, while Punctuation and Correction take the column first: both
    // name column 3, row 5, which packs to 0x0305.
    const plat::Rect cell = page.CellRect(5, 3, CellKind::Main);
    const plat::Rect between = page.CellRect(5, 3, CellKind::Whole); // between the rules
    const plat::Point middle = Centre(cell);
    enum class Place { TopRight, Centre, TopCentre };
    struct Case {
        uint32_t index;
        Place place;
    } const cases[] = {
        { 0, Place::TopRight },   // comma
        { 3, Place::TopRight },   // colon
        { 7, Place::Centre },     // square bracket, closing
        { 9, Place::Centre },     // round bracket, closing
        { 5, Place::TopCentre },  // ellipsis
        { 15, Place::TopCentre }, // vertical bar
        { 16, Place::TopCentre }, // emphasis dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // Painting the page again wipes the previous case's sign, so the box found below belongs
        // to this index alone.
        page.PaintPage();
        const DatumItem item = Punctuation(1, c.index, 3, 5);
        page.Layer().Load(&item, 1);
        page.Layer().Draw(page.Window(), kClient, false);
        const std::optional<plat::Rect> ink = ColourBox(page.Pixels(), kClient, kPunctuationColour);
        ASSERT_TRUE(ink.has_value());
        // A rectangle that equals its own intersection with another lies wholly inside it. One
        // pixel of spill on each side is allowed.
        EXPECT_EQ(ink->Intersect(Grow(between, 1)), *ink) << "inside the cell";
        if (c.index == 15) {
            // The vertical bar spans its font's height: the main text's
            // height less 2.
            EXPECT_NEAR(ink->Height(), page.Parser().Grid().FontHeight(true) - 2, 2);
        }
        // Only the edges that tell the places apart are checked. TopRight ink starts in the last
        // quarter of the cell's width, Centre ink starts no higher than the middle, and TopCentre
        // ink starts above the middle and no further left than it.
        switch (c.place) {
        case Place::TopRight:
            EXPECT_GE(ink->left, cell.left + cell.Width() * 3 / 4);
            break;
        case Place::Centre:
            EXPECT_GE(ink->top, middle.y);
            break;
        case Place::TopCentre:
            EXPECT_GE(ink->left, middle.x);
            EXPECT_LT(ink->top, middle.y);
            break;
        }
    }
    // Since each pass repaints the page, the saved picture shows only the last case, index 16.
    page.Save("markers_punctuation.png");
}

TEST(DatumLayer, PunctuationIndexPastTheTableDrawsNothing)
{
    MarkedPage page(TextPage(true));
    // 17 is the first index after the highest one drawn above, and 0xFFFF is the largest the upper
    // half can hold. The latter makes the kind word 0xFFFF0003, negative as an int32_t, so an
    // index taken out with its sign would come out as -1.
    for (uint32_t index : { 17u, 0xFFFFu }) {
        page.PaintPage();
        const std::vector<plat::COLORREF> before = Snapshot(page.Pixels());
        const DatumItem item = Punctuation(1, index, 3, 5);
        page.Layer().Load(&item, 1);
        page.Layer().Draw(page.Window(), kClient, false);
        // Comparing whole snapshots catches a stray mark in whatever colour it is drawn.
        EXPECT_EQ(Snapshot(page.Pixels()), before) << index;
    }
}

TEST(DatumLayer, CorrectionIsDrawnOnRedInItsCellAndRemembersTheOriginal)
{
    struct Case {
        const char* what;
        bool mainPage;
        bool leftHalf;
        CellKind kind;
    } const cases[] = {
        { "main text", true, false, CellKind::Main },
        { "small text in the left half", false, true, CellKind::SmallLeft },
        { "small text in the right half", false, false, CellKind::SmallRight },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, because drawing a correction changes the character the parser
        // reports for the cell.
        MarkedPage page(TextPage(c.mainPage));
        page.PaintPage();
        ASSERT_FALSE(HasColour(page.Pixels(), kClient, kRed));
        const plat::Point point = page.In(5, 3, c.kind);
        // Must be read before the first Draw, after which the parser answers with the corrected
        // character.
        const char16_t original = page.Parser().Character(point);
        const DatumItem item = Correction(1, 3, 5, c.leftHalf, u'也');
        page.Layer().Load(&item, 1);
        // Painted twice, as the window is: the original stays the first
        // character of the cell.
        page.Layer().Draw(page.Window(), kClient, false);
        page.Paint(false);
        EXPECT_EQ(page.Parser().Character(point), u'也');
        // The second pass finds 也 already in the cell. A layer that noted the current character as
        // the original on every draw would return 也 here.
        EXPECT_EQ(page.Parser().CharacterBeforeCorrection(point), original);
        // At the top-left of its cell and between the column's rules. A
        // small character's text cell is as tall as the row and runs up to
        // a pad's width into the row below, as every small character does.
        const plat::Rect cell = page.CellRect(5, 3, c.kind);
        const plat::Rect between = page.CellRect(5, 3, CellKind::Whole);
        const plat::Rect allowed { between.left, cell.top, between.right,
            between.bottom + page.Parser().Grid().Pad() };
        const std::optional<plat::Rect> red = ColourBox(page.Pixels(), kClient, kRed);
        ASSERT_TRUE(red.has_value());
        // Left and top are exact because the correction starts at the cell's corner; the right and
        // bottom edges are only bounded, by the allowed rectangle.
        EXPECT_EQ(red->left, cell.left);
        EXPECT_EQ(red->top, cell.top);
        EXPECT_EQ(red->Intersect(allowed), *red) << "only in its cell";
        // Looks well inside the cell, so red along its border alone would not pass.
        EXPECT_TRUE(HasColour(page.Pixels(), Inset(cell, cell.Width() / 4), kRed));
        if (c.kind != CellKind::Main) {
            const CellKind other = c.kind == CellKind::SmallLeft ? CellKind::SmallRight : CellKind::SmallLeft;
            EXPECT_TRUE(red->Intersect(page.CellRect(5, 3, other)).IsEmpty()) << "not over the other half";
        }
        if (c.mainPage)
            page.Save("markers_correction.png");
    }
}

TEST(DatumLayer, ImagePagesDrawAndFindOnlyBookmarks)
{
    MarkedPage page(TextPage(false));
    const plat::Point left = page.In(5, 3, CellKind::SmallLeft);
    // 800 client pixels span 400 page units, so x is halved; 600 pixels span 600 units, so y stays
    // as it is.
    const plat::Point units { left.x / 2, left.y };
    // The mark and the correction share the left half of one cell, so both lie under the same
    // point and list order decides between them. The bookmark stands apart, at pixel (600, 100).
    const DatumItem items[] = { Punctuation(31, 1, 3, 5), Correction(41, 3, 5, true, u'也'), Bookmark(21, 300, 100) };
    page.Layer().Load(items, 3);

    page.PaintPage();
    // The bitmap and the parser still belong to a text page; the flag alone has to hold back the
    // mark and the correction.
    page.Layer().Draw(page.Window(), kClient, true);
    EXPECT_FALSE(HasColour(page.Pixels(), kClient, kPunctuationColour));
    EXPECT_FALSE(HasColour(page.Pixels(), kClient, kRed));
    EXPECT_TRUE(HasColour(page.Pixels(), kClient, kBookmarkColour));
    EXPECT_EQ(page.Layer().HitTest(units.x, units.y, left.x, left.y, true), std::nullopt);
    EXPECT_EQ(page.Layer().HitTest(300, 100, 600, 100, true), 21);

    // The same markers on the text page: all drawn, the first in list
    // order found.
    page.Paint(false);
    EXPECT_TRUE(HasColour(page.Pixels(), kClient, kPunctuationColour));
    EXPECT_TRUE(HasColour(page.Pixels(), kClient, kRed));
    EXPECT_EQ(page.Layer().HitTest(units.x, units.y, left.x, left.y, false), 31);
}

TEST(DatumLayer, MarksOfACellAreFoundByTheirCell)
{
    MarkedPage page(TextPage(false));
    const plat::Point left = page.In(5, 3, CellKind::SmallLeft);
    const plat::Point right = page.In(5, 3, CellKind::SmallRight);
    // Column 2 has no text. The last case's mark has position word 0, so a lookup that reported an
    // empty cell as column 0, row 0 would match it by mistake.
    const plat::Point empty = page.In(5, 2, CellKind::Main);
    // The 0x10004 case carries the same position word, 0x03854E5F, as the left-half correction
    // that is found at this point, so only its kind word can make it miss.
    struct Case {
        const char* what;
        DatumItem marker;
        plat::Point point;
        bool found;
    } const cases[] = {
        // A punctuation mark belongs to the whole cell.
        { "mark, left half", Punctuation(1, 0, 3, 5), left, true },
        { "mark, right half", Punctuation(1, 0, 3, 5), right, true },
        { "mark of another row", Punctuation(1, 0, 3, 6), left, false },
        { "mark of another column", Punctuation(1, 0, 1, 5), left, false },
        // A correction belongs to its half.
        { "left-half correction, left half", Correction(1, 3, 5, true, u'也'), left, true },
        { "left-half correction, right half", Correction(1, 3, 5, true, u'也'), right, false },
        { "right-half correction, right half", Correction(1, 3, 5, false, u'也'), right, true },
        // Only the kind word 4 itself is a correction.
        { "kind word 0x10004", DatumItem { 1, 0x10004, (0x0385 << 16) | 0x4E5F }, left, false },
        // A point on an empty cell finds no mark, not even one of column
        // 0, row 0.
        { "mark of cell 0 from an empty cell", Punctuation(1, 0, 0, 0), empty, false },
    };
    for (const Case& c : cases) {
        // One marker at a time, so a hit can only come from the case's own note.
        page.Layer().Load(&c.marker, 1);
        const std::optional<int32_t> id = page.Layer().HitTest(c.point.x / 2, c.point.y, c.point.x, c.point.y, false);
        EXPECT_EQ(id.has_value(), c.found) << c.what;
    }
}

TEST(DatumLayer, BookmarkIsFoundWithinTwiceThePictureAroundItsPoint)
{
    // 20 x 24 pixels, the bookmark at page (10, 300): x from max(10 - 20,
    // 0) = 0 to 40, y from 276 to 324.
    MarkedPage page(TextPage(true), 20, 24);
    // The right edge is counted from the held left edge: 0 + 2 * 20 = 40, where 10 + 20 would give
    // 30. Down the page nothing is held: 300 - 24 = 276, and 276 + 2 * 24 = 324. Both ends count
    // as hits, and the picture's pixel size is used directly as page units.
    const DatumItem item = Bookmark(7, 10, 300);
    page.Layer().Load(&item, 1);
    for (bool imagePage : { false, true }) {
        for (int px = 0; px <= 41; ++px)
            EXPECT_EQ(page.Layer().HitTest(px, 300, px * 2, 300, imagePage).has_value(), px <= 40)
                << "px " << px << (imagePage ? " image" : " text");
        // The last miss and first hit at the top, then the last hit and first miss at the bottom.
        for (int py : { 275, 276, 324, 325 })
            EXPECT_EQ(page.Layer().HitTest(10, py, 20, py, imagePage).has_value(), py >= 276 && py <= 324)
                << "py " << py;
    }
}

TEST(DatumLayer, LoadReplacesTheMarkersAndReleaseLetsGoOfThePictures)
{
    MarkedPage page(TextPage(true));
    const DatumItem three[] = { Bookmark(1, 100, 100), Bookmark(2, 200, 200), Bookmark(3, 300, 300) };
    page.Layer().Load(three, 3);
    const DatumItem one = Bookmark(4, 50, 50);
    page.Layer().Load(&one, 1);
    ASSERT_EQ(page.Layer().Items().size(), 1u);
    EXPECT_EQ(page.Layer().Items()[0].DatumID, 4);
    // A null pointer empties the list whatever the count says; the 5 must not lead to a read.
    page.Layer().Load(nullptr, 5);
    EXPECT_TRUE(page.Layer().Items().empty());

    // Loaded again so that Release is called with bookmarks in the list, and the paint after it
    // has to cope without their pictures.
    page.Layer().Load(three, 3);
    page.Layer().Release();
    page.Paint(false);
    EXPECT_FALSE(HasColour(page.Pixels(), kClient, kBookmarkColour));
}

TEST(DatumLayer, WithoutTheModulePicturesBookmarksAreLeftOut)
{
    MarkedPage page(TextPage(true));
    TempDir empty;
    // MarkedPage has already set the layer up with real pictures. This second Setup finds none in
    // the empty folder and must also drop the earlier ones, or the bookmark would still be drawn.
    page.Layer().Setup(kClient, plat::ResourceModule(empty.Path() / "folioc.res"));
    const DatumItem items[] = { Bookmark(1, 100, 100), Punctuation(2, 1, 3, 5) };
    page.Layer().Load(items, 2);
    page.Paint(false);
    EXPECT_FALSE(HasColour(page.Pixels(), kClient, kBookmarkColour));
    EXPECT_TRUE(HasColour(page.Pixels(), kClient, kPunctuationColour));
    // Without a picture only its very point finds a bookmark.
    EXPECT_EQ(page.Layer().HitTest(100, 100, 200, 100, false), 1);
    // With a picture size of 0 the range runs from 100 to 100 + 2 * 0, so one unit to the right is
    // already outside.
    EXPECT_EQ(page.Layer().HitTest(101, 100, 202, 100, false), std::nullopt);
}

} // namespace
