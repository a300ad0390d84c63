/*
 * Checks image lists by drawing them and reading single pixels back. Strip supplies three images
 * with masked corners, and Canvas a red target on which untouched pixels are easy to tell. The
 * drag tests put two windows side by side, show a drag image over them and compare captures of the
 * screen before and after moving, hiding, leaving or ending the drag.
 */
#include "platform/ui/image_list.h"

#include "platform/gdi/dc.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

constexpr COLORREF kMaskColour = RGB(255, 239, 208);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A strip of three 18 x 18 images in green, blue and grey, each with its
// top-left 4 x 4 corner in the mask colour.
Bitmap Strip()
{
    Bitmap b = CreateBitmap(54, 18, 1, 24, nullptr);
    BitmapSurface& s = *b.Surface();
    const COLORREF colours[] = { RGB(0, 200, 0), RGB(0, 0, 200), RGB(120, 120, 120) };
    for (int x = 0; x < 54; ++x)
        for (int y = 0; y < 18; ++y) {
            // x % 18 is the column within an image and x / 18 the image: x = 20 is column 2 of
            // image 1, so it lies in the corner for y below 4.
            bool corner = x % 18 < 4 && y < 4;
            s.SetValue(x, y, s.ColorToValue(corner ? kMaskColour : colours[x / 18]));
        }
    return b;
}

struct Canvas {
    Bitmap bitmap = CreateBitmap(40, 40, 1, 32, nullptr);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    Canvas()
    {
        dc->SelectObject(bitmap);
        // No image in the strip contains red, so a red pixel means that nothing was drawn there.
        dc->FillRect({ 0, 0, 40, 40 }, Brush::CreateSolidBrush(kRed));
    }
    COLORREF At(int x, int y) const { return bitmap.Surface()->ValueToColor(bitmap.Surface()->GetValue(x, y)); }
};

TEST(ImageListTest, AStripBecomesImagesAndTheMaskColourShowsThrough)
{
    CImageList list;
    ASSERT_TRUE(list.Create(18, 18, ILC_COLOR24 | ILC_MASK, 5, 1));
    EXPECT_EQ(list.Add(Strip(), kMaskColour), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.Add(CreateBitmap(10, 18, 1, 24, nullptr), kMaskColour), -1) << "narrower than one image";

    struct Case {
        UINT style;
        COLORREF background;
        COLORREF corner;
    };
    // The first row sets a background colour that ILD_TRANSPARENT must ignore; the other two show
    // ILD_NORMAL without and with one.
    const Case cases[] = {
        { ILD_TRANSPARENT, RGB(0, 0, 255), kRed },
        { ILD_NORMAL, CLR_NONE, kRed },
        { ILD_NORMAL, RGB(0, 0, 255), RGB(0, 0, 255) },
    };
    for (const Case& c : cases) {
        Canvas canvas;
        list.SetBkColor(c.background);
        ASSERT_TRUE(list.Draw(canvas.dc.get(), 1, { 10, 10 }, c.style));
        // Drawn at (10, 10), the image covers 10 to 27 in both directions. So (11, 11) is its
        // masked pixel (1, 1), (20, 20) its unmasked pixel (10, 10), and (28, 28) the first one
        // outside.
        EXPECT_EQ(canvas.At(11, 11), c.corner);
        EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 200)) << "image 1 is the blue one";
        EXPECT_EQ(canvas.At(28, 28), kRed) << "nothing past the image";
    }

    Canvas mask;
    list.Draw(mask.dc.get(), 0, { 0, 0 }, ILD_MASK);
    EXPECT_EQ(mask.At(1, 1), kWhite);
    EXPECT_EQ(mask.At(10, 10), RGB(0, 0, 0));

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_FALSE(list.Remove(5));
    // Two images are left after the removal, so index 2 is now one past the end.
    EXPECT_FALSE(list.Draw(mask.dc.get(), 2, { 0, 0 }, ILD_NORMAL));
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageListTest, AMaskStripOrNoMaskAtAll)
{
    // The mask is one image wide while the strip holds three; all three must still be added.
    Bitmap mask = CreateBitmap(18, 18, 1, 1, nullptr);
    mask.Surface()->SetValue(17, 17, 1); // white: transparent
    CImageList masked;
    ASSERT_TRUE(masked.Create(18, 18, ILC_COLOR24 | ILC_MASK, 1, 1));
    EXPECT_EQ(masked.Add(Strip(), mask), 0);
    EXPECT_EQ(masked.GetImageCount(), 3);
    Canvas c;
    masked.Draw(c.dc.get(), 0, { 0, 0 }, ILD_TRANSPARENT);
    EXPECT_EQ(c.At(17, 17), kRed);
    EXPECT_EQ(c.At(1, 1), kMaskColour) << "only the mask decides";

    CImageList plain;
    ASSERT_TRUE(plain.Create(Strip(), 18, 1, CLR_NONE));
    Canvas d;
    plain.Draw(d.dc.get(), 2, { 0, 0 }, ILD_TRANSPARENT);
    EXPECT_EQ(d.At(1, 1), kMaskColour) << "a list without masks copies its images whole";

    // The raw handle is kept past the deletion to check that stale handles are refused rather than
    // used.
    HIMAGELIST handle = plain.m_hImageList;
    plain.DeleteImageList();
    EXPECT_FALSE(ImageList_IsLive(handle));
    EXPECT_EQ(ImageList_GetImageCount(handle), 0);
    EXPECT_EQ(ImageList_Add(handle, Strip(), Bitmap()), -1);
}

class DragImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The windows touch at x = 200: the first covers columns 0 to 199, the second 200 to 399.
        ASSERT_TRUE(a.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr, 0));
        ASSERT_TRUE(b.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 200, 0, 400, 200 }, nullptr, 0));
        testing::PumpPending();
        ASSERT_TRUE(images.Create(18, 18, ILC_COLOR24 | ILC_MASK, 3, 1));
        images.Add(Strip(), kMaskColour);
    }
    // A failed ASSERT leaves the test early, and the drag state is per thread rather than part of
    // the fixture, so a drag still running would reach the next test.
    void TearDown() override { ImageList_EndDrag(); }
    COLORREF Screen(int x, int y)
    {
        Bitmap shot = CaptureScreen();
        return shot.Surface()->ValueToColor(shot.Surface()->GetValue(x, y));
    }
    // Declared first, so it is set up before the windows and the list and torn down after them.
    testing::UiTestEnvironment env;
    CWnd a, b;
    CImageList images;
};

TEST_F(DragImageTest, TheImageFollowsThePointerAcrossWindowsAndLeavesNothingBehind)
{
    ASSERT_TRUE(images.BeginDrag(0, { 0, 0 }));
    // With the hot spot at (0, 0) the image spans columns 190 to 207, ten on the first window and
    // eight on the second.
    ASSERT_TRUE(CImageList::DragEnter(GetDesktopWindow(), { 190, 50 }));
    EXPECT_EQ(ImageList_DragImageRect(), (Rect { 190, 50, 208, 68 }));
    EXPECT_EQ(Screen(195, 60), RGB(0, 200, 0)) << "on the first window";
    EXPECT_EQ(Screen(205, 60), RGB(0, 200, 0)) << "and on the second";
    EXPECT_EQ(Screen(191, 51), kWhite) << "the masked corner lets the window show";

    ASSERT_TRUE(CImageList::DragMove({ 100, 100 }));
    EXPECT_EQ(Screen(195, 60), kWhite) << "put back where it left";
    EXPECT_EQ(Screen(205, 60), kWhite);
    EXPECT_EQ(Screen(110, 110), RGB(0, 200, 0));

    CImageList::DragShowNolock(false);
    EXPECT_EQ(Screen(110, 110), kWhite);
    EXPECT_EQ(ImageList_DragImageRect(), Rect {});
    CImageList::DragMove({ 120, 120 }); // moves while hidden
    CImageList::DragShowNolock(true);
    // Inside the image only if the move made while hidden was remembered: it now starts at (120,
    // 120).
    EXPECT_EQ(Screen(130, 130), RGB(0, 200, 0));
    CImageList::EndDrag();
    EXPECT_EQ(Screen(130, 130), kWhite);
    EXPECT_FALSE(CImageList::DragMove({ 1, 1 })) << "no drag any more";
}

TEST_F(DragImageTest, ALockWindowClipsTheImageToItself)
{
    ASSERT_TRUE(images.BeginDrag(1, { 9, 9 }));
    ASSERT_TRUE(CImageList::DragEnter(a.m_hWnd, { 195, 50 })); // hot spot at the image's centre
    // The image starts at 195 - 9 = 186 and would reach column 203. The lock window ends at 199,
    // so column 192 shows the image and column 202 must not.
    EXPECT_EQ(Screen(192, 50), RGB(0, 0, 200));
    EXPECT_EQ(Screen(202, 50), kWhite) << "the second window is outside the lock";
    CImageList::DragLeave(a.m_hWnd);
    EXPECT_EQ(Screen(192, 50), kWhite);
}

} // namespace
} // namespace plat
