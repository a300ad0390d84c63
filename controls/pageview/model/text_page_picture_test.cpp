/*
 * Draws a sample page into in-memory bitmaps and reads the pixels back. The checks work out where
 * things must be from the page grid, so the grid handed to them has to be laid out over the same
 * rectangle as the drawing. Targets start filled with a marker colour, which shows both gaps in
 * the page and drawing beyond it. Further tests follow the scroll position into the magnified
 * view, and the picture through a refused record and a change of pattern.
 */
#include "controls/pageview/model/text_page_picture.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_scroll.h"
#include "controls/pageview/model/page_test_support.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace page_test;

// Fills a target before drawing. A pixel that still has this colour afterwards was not painted,
// which holds only as long as the page itself does not draw in it.
constexpr plat::COLORREF kSentinel = plat::RGB(1, 2, 3);

std::unique_ptr<plat::DC> Target(int width, int height, plat::COLORREF fill)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(width, height, 1, 32, nullptr));
    dc->FillRect({ 0, 0, width, height }, plat::Brush::CreateSolidBrush(fill));
    return dc;
}

// Checks a page drawn over `grid`'s rectangle on `surface`, in the colours
// of `settings`; only what lies inside `view` is looked at.
void ProbePage(const plat::BitmapSurface& surface, const CPageGrid& grid, const CPageTextParser& parser,
    const CPageRenderSettings& settings, const plat::Rect& view)
{
    const plat::Rect page = grid.Rectangle();
    // The intersection equals the rectangle only if all of it lies in the view, so a cell cut by
    // the edge is skipped and not searched for ink that may be in the hidden part.
    auto visible = [&](const plat::Rect& r) { return r.Intersect(view) == r; };
    const plat::COLORREF frame = settings.FrameColour();

    // The outer frame on both sides and every rule between the columns.
    const int half = grid.Thick() / 2;
    const int middle = page.top + page.Height() / 2;
    // The right edge is exclusive, hence the extra 1. With a thickness of 4 and a page from 0 to
    // 800 the points are 2 and 797, each with two pixels between it and the edge.
    for (int x : { page.left + half, page.right - 1 - half }) {
        if (view.Contains({ x, middle })) {
            EXPECT_EQ(PixelAt(surface, x, middle), frame) << "frame at " << x;
        }
    }
    const int nearBottom = page.bottom - grid.Margin() - 3;
    for (int i = 1; i <= grid.Columns(); ++i) {
        const int x = grid.Boundary(i);
        if (!view.Contains({ x, nearBottom }))
            continue;
        // The two pixels on either side of the boundary are searched, x - 1 and x, and one in the
        // frame colour is enough, so a rule may fall on either of them.
        EXPECT_TRUE(HasColour(surface, { x - 1, nearBottom, x + 1, nearBottom + 1 }, frame)) << "rule " << i;
    }

    // The strip: the collection name, the fish-tail mark and the book name.
    const int limit = std::min(grid.CellWidth(), grid.CellHeight()) - 2;
    // The name takes cells 0 to 5 and the mark cell 6. Only a strip `limit` wide from the cell's
    // left edge is searched for ink, over the cell's full height.
    for (int i = 0; i < 6; ++i) {
        const plat::Rect cell = *grid.CellRect(i, 0, CellKind::Name);
        if (visible(cell)) {
            EXPECT_TRUE(HasColour(surface, { cell.left, cell.top, cell.left + limit, cell.bottom }, settings.TextColour()))
                << "name cell " << i;
        }
    }
    const plat::Rect tail = *grid.CellRect(6, 0, CellKind::Name);
    if (visible(tail)) {
        EXPECT_EQ(PixelAt(surface, tail.left + tail.Width() / 2, tail.top + 1), frame);
    }
    const int length = static_cast<int>(settings.BookName().size());
    // The length also goes into the cell look-up, as the layout of the book name depends on it. An
    // empty name gives no cells to check.
    for (int i = 0; i < length; ++i) {
        const plat::Rect cell = *grid.CellRect(i, length, CellKind::Book);
        if (visible(cell)) {
            EXPECT_TRUE(HasColour(surface, { cell.left, cell.top, cell.left + limit, cell.bottom }, settings.TextColour()))
                << "book name cell " << i;
        }
    }

    // Ink inside every character cell (away from its edges, where the
    // raised frame's top lines run), in the highlight for hits.
    const int checked = ForEachShownCharacter(grid, parser, view,
        [&](const CPageCharItem& item, const plat::Rect& cell) {
            const bool hit = item.flags & kCharHit;
            const plat::Rect inside = Inset(cell, 3);
            EXPECT_TRUE(HasColour(surface, inside, hit ? settings.HighlightText() : settings.TextColour()))
                << "character " << item.column << ":" << item.row;
            if (hit) {
                // A hit must show both highlight colours, the characters' ink and the ground
                // behind it.
                EXPECT_TRUE(HasColour(surface, inside, settings.HighlightBackground()));
            }
        });
    // Without this the test would pass on a page with no characters, or with none inside the view,
    // because the callback would not run.
    EXPECT_GT(checked, 0);

    // The glyph picture: its black square in the text colour on the page.
    for (const PageGlyphPicture& picture : parser.Glyphs().Pictures()) {
        // A list over the grid passed in places the picture in that layout. For the magnified view
        // this grid is a copy with a larger rectangle than the parser's own.
        CPageGlyphList list(grid);
        const plat::Rect rect = *list.PictureRect(picture);
        if (!visible(rect))
            continue;
        const int cx = rect.left + rect.Width() / 2;
        const int cy = rect.top + rect.Height() / 2;
        EXPECT_EQ(PixelAt(surface, cx, cy), settings.TextColour());
        // The corner must still be page colour, so a picture filled solid over its whole rectangle
        // fails although its centre is right.
        EXPECT_EQ(PixelAt(surface, rect.left + 1, rect.top + 1), settings.PageBackground());
    }

    // An empty cell shows the page.
    const plat::Rect empty = *grid.CellRect(18, 9, CellKind::Whole);
    // Row 18 of column 9 has to stay without a character in the sample page, or its ink could
    // cover the probed centre.
    if (visible(empty)) {
        EXPECT_EQ(PixelAt(surface, empty.left + empty.Width() / 2, empty.top + empty.Height() / 2),
            settings.PageBackground());
    }
}

struct Screen {
    int width;
    int height;
};

TEST(TextPagePicture, RendersTheSamplePageInEveryPatternSizeAndMode)
{
    const std::vector<uint8_t> record = SampleTextPage();
    const std::vector<HitRange> hits = SampleHits();
    for (Screen screen : { Screen { 800, 600 }, Screen { 1024, 768 } }) {
        for (int pattern = 1; pattern <= 6; ++pattern) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " pattern "
                + std::to_string(pattern));
            CPageRenderSettings settings;
            settings.SetPattern(pattern);
            settings.SetBookName(u"史記");
            CTextPagePicture picture(settings);
            const plat::Rect client { 0, 0, screen.width, screen.height };
            ASSERT_TRUE(picture.Setup(client, nullptr));
            // Set before the load, because LoadText renders at once and nothing renders again
            // before the checks.
            picture.SetHits(hits, SampleHitWord());
            ASSERT_TRUE(picture.LoadText(record.data(), record.size()));
            const CPageTextParser& parser = picture.Parser();
            // The magnified view was rendered too, yet the grid must be back over the client, as
            // the check of mode 0 takes its positions from it.
            ASSERT_EQ(parser.Grid().Rectangle(), client);

            for (int mode : { 0, 1 }) {
                SCOPED_TRACE(mode);
                // A new target for each mode, so that pixels of the fitted view cannot hide a gap
                // in the magnified one.
                std::unique_ptr<plat::DC> target = Target(screen.width, screen.height, kSentinel);
                picture.Draw(*target, client, mode, { 0, 0 });
                const plat::BitmapSurface& surface = *target->TargetSurface();
                const std::string name = "text_page_" + std::to_string(screen.width) + "x"
                    + std::to_string(screen.height) + "_mode" + std::to_string(mode) + "_pattern"
                    + std::to_string(pattern) + ".png";
                // Written before the probes, so the picture can be looked at when one fails. Size,
                // mode and pattern in the name keep the 24 pictures apart.
                ASSERT_TRUE(plat::WritePng(RenderFolder() / name, surface));
                if (mode == 0) {
                    ProbePage(surface, parser.Grid(), parser, settings, client);
                } else {
                    // The top left third of the page three times as large.
                    CPageGrid big = parser.Grid();
                    // For 800 x 600 the copy is laid out over 2400 x 1800. At scroll 0, 0 its
                    // coordinates are also those of the target, so no offset is needed, and the
                    // parser's own grid stays over the client.
                    big.SetRectangle(picture.MagnifiedRect());
                    ProbePage(surface, big, parser, settings, client);
                }
                // The copy must have covered the whole client, including its last row and column.
                EXPECT_FALSE(HasColour(surface, client, kSentinel));
            }
        }
    }
}

TEST(TextPagePicture, DrawsNothingOutsideThePage)
{
    const std::vector<uint8_t> record = SampleTextPage();
    for (int pattern = 1; pattern <= 6; ++pattern) {
        CPageRenderSettings settings;
        settings.SetPattern(pattern);
        settings.SetBookName(u"史記");
        CTextPagePicture picture(settings);
        ASSERT_TRUE(picture.Setup({ 0, 0, 800, 600 }, nullptr));
        picture.SetHits(SampleHits(), SampleHitWord());
        ASSERT_TRUE(picture.LoadText(record.data(), record.size()));

        // The same page drawn into a part of a larger surface.
        std::unique_ptr<plat::DC> target = Target(900, 700, kSentinel);
        // An 800 x 600 page with unequal margins of 37, 41, 63 and 59 pixels. An origin other than
        // 0, 0 exposes drawing that forgets to add the page's corner.
        const plat::Rect page { 37, 41, 837, 641 };
        // Draws through the parser and not from the surfaces, which also leaves its grid laid out
        // over `page`, as ProbePage below needs.
        picture.Parser().Draw(*target, page, settings);
        const plat::BitmapSurface& surface = *target->TargetSurface();
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 900; ++x) {
                if (!page.Contains({ x, y })) {
                    // Stops at the first stray pixel, as there are 150000 pixels outside the page
                    // that could each report a failure.
                    ASSERT_EQ(PixelAt(surface, x, y), kSentinel) << pattern << " at " << x << "," << y;
                }
            }
        }
        ProbePage(surface, picture.Parser().Grid(), picture.Parser(), settings, page);
    }
}

TEST(TextPagePicture, MagnifiedViewScrollsBetweenZeroAndTwiceTheClient)
{
    const std::vector<uint8_t> record = SampleTextPage();
    CPageRenderSettings settings;
    settings.SetPattern(4);
    CTextPagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 400, 300 }, nullptr));
    ASSERT_TRUE(picture.LoadText(record.data(), record.size()));
    EXPECT_EQ(picture.ScrollLimit(), (plat::Size { 800, 600 }));

    CPageScroll scroll;
    EXPECT_FALSE(scroll.Drag({ 300, 200 }, picture.ScrollLimit())); // the grab
    // Dragging left and up scrolls right and down, up to twice the client.
    EXPECT_TRUE(scroll.Drag({ 100, 100 }, picture.ScrollLimit()));
    // The pointer went from 300, 200 to 100, 100, so the view moved by 200 and 100.
    EXPECT_EQ(scroll.Position(), (plat::Point { 200, 100 }));
    // Each step drags 300 further on both axes. The second one already reaches the limit, x going
    // 200, 500, 800 and y 100, 400, 600 instead of 700; the other three must not pass it.
    for (int i = 0; i < 5; ++i)
        scroll.Drag({ 100 - 300 * (i + 1), 100 - 300 * (i + 1) }, picture.ScrollLimit());
    EXPECT_EQ(scroll.Position(), (plat::Point { 800, 600 }));

    // What is shown is the magnified rendering at the scroll position.
    std::unique_ptr<plat::DC> shown = Target(400, 300, kSentinel);
    picture.Draw(*shown, { 0, 0, 400, 300 }, 1, scroll.Position());
    const plat::BitmapSurface& view = *shown->TargetSurface();
    const plat::BitmapSurface& big = *picture.MagnifiedSurface()->TargetSurface();
    // At the full scroll the view's last pixel, 399, 299, is the last one of the 1200 x 900
    // rendering, at 1199, 899.
    for (plat::Point p : { plat::Point { 0, 0 }, { 399, 299 }, { 123, 77 }, { 250, 10 } })
        EXPECT_EQ(PixelAt(view, p.x, p.y), PixelAt(big, 800 + p.x, 600 + p.y));

    // A drag to the right and down scrolls back and stops at 0.
    scroll.Release();
    // After a release the next call only takes hold again, so it reports no movement although the
    // pointer is elsewhere.
    EXPECT_FALSE(scroll.Drag({ 0, 0 }, picture.ScrollLimit()));
    EXPECT_TRUE(scroll.Drag({ 799, 500 }, picture.ScrollLimit()));
    // 800 - 799 leaves 1 and 600 - 500 leaves 100, just short of the stop on the x axis.
    EXPECT_EQ(scroll.Position(), (plat::Point { 1, 100 }));
    EXPECT_TRUE(scroll.Drag({ 900, 700 }, picture.ScrollLimit()));
    EXPECT_EQ(scroll.Position(), (plat::Point { 0, 0 }));
    // Both axes are at 0 already, so nothing moves and the result is false.
    EXPECT_FALSE(scroll.Drag({ 1000, 800 }, picture.ScrollLimit()));
    EXPECT_EQ(scroll.Position(), (plat::Point { 0, 0 }));
}

TEST(TextPagePicture, ARefusedRecordKeepsThePictureAndANewPatternRendersAgain)
{
    const std::vector<uint8_t> record = SampleTextPage();
    CPageRenderSettings settings;
    settings.SetPattern(1);
    CTextPagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 400, 300 }, nullptr));
    ASSERT_TRUE(picture.LoadText(record.data(), record.size()));
    // This reference stays in use to the end of the test, since loading and rendering draw into
    // the surface that Setup made and do not replace it.
    const plat::BitmapSurface& fitted = *picture.FittedSurface()->TargetSurface();
    const plat::Point inside { 200, 150 };
    EXPECT_EQ(PixelAt(fitted, inside.x, inside.y), plat::RGB(0, 0, 0));

    std::vector<uint8_t> broken = record;
    // One byte short is enough for the parser to refuse the record.
    broken.pop_back();
    EXPECT_FALSE(picture.LoadText(broken.data(), broken.size()));
    EXPECT_EQ(PixelAt(fitted, inside.x, inside.y), plat::RGB(0, 0, 0));

    // The same record loads again; the pattern changes by rendering anew.
    ASSERT_TRUE(picture.LoadText(record.data(), record.size()));
    settings.SetPattern(6);
    // The picture refers to the settings and sees the new pattern, but the pixels change only when
    // it renders.
    picture.Render();
    EXPECT_EQ(PixelAt(fitted, inside.x, inside.y), plat::RGB(236, 217, 199));
    EXPECT_EQ(picture.Parser().Grid().Rectangle(), (plat::Rect { 0, 0, 400, 300 }));
}

} // namespace
