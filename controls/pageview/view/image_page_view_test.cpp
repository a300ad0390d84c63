/*
 * Drives the view with mouse input, commands and repaints, and judges it by pixels read back from
 * the window, the clipboard and the file handed to the editor. The fixture loads an 800 x 600 page
 * with one dark square into a 400 x 300 client, so fitted coordinates are half those of the page.
 * The band cases first take a shot of the untouched page and compare later pixels with it.
 */
#include "controls/pageview/view/image_page_view.h"

#include "controls/pageview/view/page_view_messages.h"
#include "controls/pageview/view/view_test_support.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_test_support.h"

#include "common/registry_settings.h"
#include "platform/clipboard/clipboard.h"
#include "platform/msgbox/message_box.h"

#include <gtest/gtest.h>

namespace {

using namespace view_test;
using plat::testing::PumpPending;

constexpr int kWidth = kViewWidth;
constexpr int kHeight = kViewHeight;
constexpr plat::Rect kClient { 0, 0, kWidth, kHeight };
// The scanned page: 800 x 600 with a black square, shown fitted at half
// its size.
constexpr plat::Rect kSquare { 200, 150, 300, 250 };
constexpr plat::Rect kFittedSquare { 100, 75, 150, 125 };

// The smallest rectangle around the pixels of a colour.
std::optional<plat::Rect> Box(const plat::Bitmap& bitmap, plat::COLORREF colour)
{
    // A null bitmap gives no box, so a comparison with an expected rectangle fails instead of a
    // missing surface being read.
    if (!bitmap)
        return std::nullopt;
    const plat::Size size = bitmap.GetSize();
    return page_test::ColourBox(*bitmap.Surface(), { 0, 0, size.cx, size.cy }, colour);
}

class ImagePageViewTest : public PageViewTest<CImagePageView> {
protected:
    void ShowPage() override
    {
        // The edit menu by its handle alone.
        ASSERT_TRUE(m_view.Setup(m_window.m_hWnd, nullptr, m_menu, &m_lens));
        ASSERT_TRUE(m_view.LoadImage(m_page.data(), m_page.size()));
    }
    void TearDown() override
    {
        // The base is torn down before the menu whose handle the view was given is destroyed.
        PageViewTest::TearDown();
        plat::DestroyMenu(m_menu);
    }

    // The page's black is expected on the window in the settings' text colour, so the tests look
    // for this and not for a fixed black.
    plat::COLORREF Ink() const { return m_settings.TextColour(); }

    const std::vector<uint8_t> m_page = ScannedPage(800, 600, kSquare);
};

TEST_F(ImagePageViewTest, ShowsThePageFittedAndAtItsOwnSizeAndLoadsTheSameDataAgain)
{
    EXPECT_EQ(Box(Shot(m_window.m_hWnd), Ink()), kFittedSquare);
    // A point outside the square, which starts at (100, 75) in the fitted view.
    EXPECT_EQ(Pixel(Shot(m_window.m_hWnd), 20, 20), m_settings.PageBackground());

    // The buffer is compared after a second load, because the host may go on using it.
    const std::vector<uint8_t> before = m_page;
    ASSERT_TRUE(m_view.LoadImage(m_page.data(), m_page.size()));
    EXPECT_EQ(m_page, before);
    EXPECT_TRUE(m_view.HasImage());
    m_view.SetDisplayMode(1, true);
    // SetDisplayMode changes state without asking for a paint, so the test invalidates the window
    // itself before each shot.
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_EQ(Box(Shot(m_window.m_hWnd), Ink()), kSquare);
    m_view.SetDisplayMode(0, true);
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_EQ(Box(Shot(m_window.m_hWnd), Ink()), kFittedSquare);

    // Data that does not parse leaves a blank page.
    const std::vector<uint8_t> bad(m_page.begin(), m_page.begin() + 40);
    // The cut data also has to remove the page loaded before it: HasImage turns false and the
    // square disappears.
    EXPECT_FALSE(m_view.LoadImage(bad.data(), bad.size()));
    EXPECT_FALSE(m_view.HasImage());
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_EQ(Box(Shot(m_window.m_hWnd), Ink()), std::nullopt);
    // A failed load is told by the return value alone, with no message box.
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(ImagePageViewTest, TheOwnSizeViewScrollsBetweenZeroAndTheImageLessTheClient)
{
    m_view.SetDisplayMode(1, false);
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    // The pending paint is done first, so that the captures below show what OnMouseMove drew.
    PumpPending();
    // The rows run in order and build on each other. The scroll moves against the pointer: from
    // (200, 150) to (150, 130) it grows by (50, 20). Past the limit the excess is not stored, so
    // the step of (10, 5) back from (-3000, -3000) moves at once from (400, 300) to (390, 295).
    // The move without the button drops the grab, so the jump to (1000, 1000) only grabs again.
    const struct {
        plat::Point point;
        plat::UINT keys;
        plat::Point scroll;
    } moves[] = {
        { { 200, 150 }, plat::MK_LBUTTON, { 0, 0 } }, // the grab
        { { 150, 130 }, plat::MK_LBUTTON, { 50, 20 } },
        { { -3000, -3000 }, plat::MK_LBUTTON, { 400, 300 } }, // held at 800 - 400, 600 - 300
        { { -2990, -2995 }, plat::MK_LBUTTON, { 390, 295 } },
        { { 3000, 3000 }, plat::MK_LBUTTON, { 0, 0 } },
        { { 3000, 3000 }, 0, { 0, 0 } }, // released
        { { 1000, 1000 }, plat::MK_LBUTTON, { 0, 0 } },
        { { 990, 1000 }, plat::MK_LBUTTON, { 10, 0 } },
        { { 1000, 1000 }, plat::MK_LBUTTON, { 0, 0 } }, // back to 0 from 10
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(std::to_string(move.point.x) + "," + std::to_string(move.point.y));
        m_view.OnMouseMove(move.point, move.keys);
        EXPECT_EQ(m_view.ScrollPosition(), move.scroll);
        // The square shifts against the scroll and is cut at the client: at (50, 20) it covers
        // (150, 130) to (250, 230), and at (400, 300) it lies wholly outside, so no box is
        // expected.
        const plat::Rect shown = kSquare.Offset(-move.scroll.x, -move.scroll.y).Intersect(kClient);
        // No paint is requested between the move and this capture, so the move itself must have
        // drawn the new position.
        EXPECT_EQ(Box(plat::CaptureWindow(m_window.m_hWnd), Ink()),
            shown.IsEmpty() ? std::nullopt : std::optional<plat::Rect>(shown));
    }
}

TEST_F(ImagePageViewTest, AnImageNotLargerThanTheClientBothWaysIsShownFittedAndDoesNotScroll)
{
    // Against the 400 x 300 client the first size is larger only in width, the second only in
    // height and the third in neither.
    for (plat::Size size : { plat::Size { 800, 300 }, plat::Size { 400, 600 }, plat::Size { 200, 100 } }) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        // The square fills the upper left quarter of the page. Width and height are fitted
        // separately, so it covers the upper left quarter of the client, (0, 0) to (200, 150), for
        // each size.
        const std::vector<uint8_t> page = ScannedPage(size.cx, size.cy, { 0, 0, size.cx / 2, size.cy / 2 });
        ASSERT_TRUE(m_view.LoadImage(page.data(), page.size()));
        m_view.SetDisplayMode(1, false);
        // In a view that scrolls, these two moves would be a grab and a scroll by (200, 100).
        m_view.OnMouseMove({ 300, 200 }, plat::MK_LBUTTON);
        m_view.OnMouseMove({ 100, 100 }, plat::MK_LBUTTON);
        EXPECT_EQ(m_view.ScrollPosition(), (plat::Point { 0, 0 }));
        plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
        EXPECT_EQ(Box(Shot(m_window.m_hWnd), Ink()), (plat::Rect { 0, 0, kWidth / 2, kHeight / 2 }));
        m_view.SetDisplayMode(0, false);
    }
}

TEST_F(ImagePageViewTest, ABandWithAnAreaOpensTheMenuAndCopiesTheWindowUnderItWithoutItsOutline)
{
    // The copied rectangle is in window coordinates. Dragging up and left must give the same one
    // as down and right, since the band's area runs from the smaller to the larger corner.
    const struct {
        const char* name;
        plat::Point from;
        plat::Point to;
        bool menu;
        plat::Rect copied;
    } cases[] = {
        { "click without dragging", { 120, 100 }, { 120, 100 }, false, {} },
        { "no width", { 120, 50 }, { 120, 200 }, false, {} },
        { "no height", { 50, 100 }, { 300, 100 }, false, {} },
        { "down and right", { 90, 60 }, { 160, 140 }, true, { 90, 60, 160, 140 } },
        { "up and left", { 160, 140 }, { 90, 60 }, true, { 90, 60, 160, 140 } },
        { "beyond the client", { 300, 200 }, { 500, 450 }, true, { 300, 200, kWidth - 1, kHeight - 1 } },
    };
    // Taken before any band exists, it is the reference both for the copies and for the window
    // after each drag.
    const plat::Bitmap page = Shot(m_window.m_hWnd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a bitmap left by an earlier one cannot pass for this
        // one's copy.
        EmptyTheClipboard();
        m_window.commands.clear();
        const MenuSeen seen = Drag(c.from, c.to, 2); // Copy
        EXPECT_EQ(seen.shown, c.menu);
        const plat::Bitmap copied = ClipboardBitmap();
        if (!c.menu) {
            EXPECT_TRUE(m_window.commands.empty());
            EXPECT_FALSE(copied);
        } else {
            EXPECT_EQ(m_window.commands, (std::vector<plat::UINT> { kCopy }));
            ASSERT_TRUE(copied);
            EXPECT_EQ(copied.GetSize(), (plat::Size { c.copied.Width(), c.copied.Height() }));
            // The reference has no outline, so band pixels caught in the copy would make this
            // fail.
            EXPECT_TRUE(SamePixels(page, c.copied, copied, { 0, 0 }));
        }
        // Nothing of the band is left on the window.
        EXPECT_TRUE(SamePixels(plat::CaptureWindow(m_window.m_hWnd), kClient, page, { 0, 0 }));
    }
}

TEST_F(ImagePageViewTest, TheBandIsDrawnInvertedAndErasedWhenTheSelectionEnds)
{
    const plat::Bitmap page = Shot(m_window.m_hWnd);
    const plat::Rect band { 80, 50, 170, 150 };
    // Each entry ends the selection in a different way while the outline is on the window.
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        { "leaving action 1", [&] { m_view.SetAction(0); } },
        { "the UnSel command", [&] { m_view.Unselect(); } },
        { "a new press", [&] { m_view.OnButtonDown({ 10, 10 }); } },
        { "a new page", [&] { m_view.LoadImage(m_page.data(), m_page.size()); } },
        { "a new display mode", [&] { m_view.SetDisplayMode(1, true); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With -1 no command is picked, so the band is still there after the menu closes.
        ASSERT_TRUE(Drag({ band.left, band.top }, { band.right, band.bottom }, -1).shown);
        const plat::Bitmap shown = Shot(m_window.m_hWnd);
        // The outline inverts what lies under it; inside and outside stay.
        for (plat::Point p : { plat::Point { band.left, band.top + 10 }, { band.right - 1, band.top + 20 },
                 { band.left + 30, band.bottom - 1 } }) {
            // The inverting mode with a black pen gives the complement of the pixel: white,
            // 0xFFFFFF, becomes 0. The mask keeps the comparison to the 24 colour bits.
            const plat::COLORREF under = Pixel(page, p.x, p.y);
            EXPECT_EQ(Pixel(shown, p.x, p.y), 0xFFFFFFu & ~under) << p.x << "," << p.y;
        }
        // The area is taken one pixel in from each edge and contains the whole fitted square, so a
        // filled band would show up here.
        EXPECT_TRUE(SamePixels(shown, { band.left + 1, band.top + 1, band.right - 1, band.bottom - 1 }, page,
            { band.left + 1, band.top + 1 }));
        EXPECT_TRUE(SamePixels(shown, { 200, 200, 400, 300 }, page, { 200, 200 }));
        // A repaint keeps it, and erasing it once takes it away.
        plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
        // The repaint wipes the outline and must invert it exactly once more: not at all would
        // lose it, twice would cancel it.
        EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), kClient, shown, { 0, 0 }));
        c.end();
        // The last case leaves the view in mode 1, and the new press leaves a drag under way; this
        // call ends both before the window is compared with the fitted page.
        m_view.SetDisplayMode(0, true);
        EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), kClient, page, { 0, 0 }));
        // The first case left action 1, which Unselect and the next drag need. Unselecting a band
        // that is already gone must not draw it back.
        m_view.SetAction(1);
        m_view.Unselect();
        EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), kClient, page, { 0, 0 }));
    }
}

TEST_F(ImagePageViewTest, SelectAllCopiesTheWholeClientWithTheMarkersOnIt)
{
    // A marker the control drew over the page.
    const plat::COLORREF marker = plat::RGB(0, 120, 255);
    {
        // Drawn straight onto the window and unknown to the view, so it reaches the copy only if
        // the window's own pixels are read.
        std::unique_ptr<plat::DC> dc = plat::GetDC(m_window.m_hWnd);
        dc->FillRect({ 300, 20, 316, 36 }, plat::Brush::CreateSolidBrush(marker));
    }
    // Selecting all must not depend on the action. Nothing requests a repaint inside the loop, so
    // the marker lasts through all three passes.
    for (int action : { 0, 1, 2 }) {
        SCOPED_TRACE(action);
        EmptyTheClipboard();
        m_view.SetAction(action);
        m_view.SelectAll();
        const plat::Bitmap copied = ClipboardBitmap();
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied.GetSize(), (plat::Size { kWidth, kHeight }));
        EXPECT_EQ(Box(copied, marker), (plat::Rect { 300, 20, 316, 36 }));
        EXPECT_EQ(Box(copied, Ink()), kFittedSquare);
    }
}

TEST_F(ImagePageViewTest, OpenWordPadHandsTheCopiedBitmapToTheEditorSet)
{
    const std::filesystem::path script = WriteEditorScript(m_root.Path());
    // No editor is set yet, so command 3 copies the band and then shows the message.
    ASSERT_TRUE(Drag({ 90, 60 }, { 160, 140 }, 3).shown);
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::RecordedMessageBoxes()[0].text, kNoEditorText);
    EXPECT_TRUE(ClipboardBitmap()) << "the copy is made all the same";

    ASSERT_EQ(WriteEditorPath(script.c_str()), 1);
    plat::ClearRecordedMessageBoxes();
    // A fresh reference for comparing the received file with the window.
    const plat::Bitmap page = Shot(m_window.m_hWnd);
    ASSERT_TRUE(Drag({ 90, 60 }, { 160, 140 }, 3).shown);
    const std::optional<std::vector<std::string>> arguments = EditorArguments(script);
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 2u);
    // The extension matters because it is the one OpenWordPad passes along with the encoded
    // bitmap.
    EXPECT_EQ(std::filesystem::path((*arguments)[1]).extension(), ".bmp");
    const std::string bytes = FileBytes(script.string() + ".received");
    const plat::Bitmap file = plat::DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(file);
    // The band's size: 160 - 90 by 140 - 60.
    EXPECT_EQ(file.GetSize(), (plat::Size { 70, 80 }));
    EXPECT_TRUE(SamePixels(page, { 90, 60, 160, 140 }, file, { 0, 0 }));
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(ImagePageViewTest, ADoubleClickHidesAndShowsTheLens)
{
    m_view.SetAction(2);
    m_view.OnMouseMove({ 100, 100 }, 0);
    m_view.OnMouseMove({ 200, 150 }, 0);
    // The lens frame is a 16 x 16 square without its inner 12 x 12, a ring two pixels wide: 256 -
    // 144 = 112 pixels.
    EXPECT_EQ(LensFramePixels({ 200, 150 }), 16 * 16 - 12 * 12);
    // True asks for a repaint, since hiding the lens only changes a flag.
    EXPECT_TRUE(DoubleClick({ 200, 150 }));
    EXPECT_EQ(LensFramePixels({ 200, 150 }), 0);
    // False, because the lens is drawn at the new point at once and no repaint is needed.
    EXPECT_FALSE(DoubleClick({ 250, 160 }));
    EXPECT_EQ(LensFramePixels({ 250, 160 }), 16 * 16 - 12 * 12);
    // The paint covers the lens with the picture, then draws it again at the last point, which the
    // double click set to (250, 160).
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_EQ(LensFramePixels({ 250, 160 }), 16 * 16 - 12 * 12);
}

} // namespace
