/*
 * Checks where the ground picture goes and what reaches the canvas. A picture with two colours is
 * drawn on a canvas filled with a third, so pixels just inside and outside the edges show
 * position, scale and extent.
 */
#include "controls/pageview/control/page_background.h"

#include "common/skin_test_support.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using plat::COLORREF;
using plat::RGB;

constexpr COLORREF kSentinel = RGB(1, 2, 3);
constexpr COLORREF kLeft = RGB(200, 0, 0);
constexpr COLORREF kRight = RGB(0, 0, 200);

// 100 x 50: red on its left half, blue on its right.
plat::Bitmap Picture(const TempDir& dir)
{
    // The folder names differ in case from kBackgroundPicture, so loading succeeds only if the
    // path is resolved without regard to case.
    const std::filesystem::path file = dir.Path() / "image" / "BKGND" / "qvrobk1.bmp";
    EXPECT_TRUE(skin_testing::WritePicture(file, 100, 50, [](int x, int) { return x < 50 ? kLeft : kRight; }));
    return LoadBackgroundPicture(dir.Path());
}

TEST(PageBackground, UnstretchedOnlyOnAScreenExactly800PixelsWide)
{
    TempDir dir;
    const plat::Bitmap picture = Picture(dir);
    ASSERT_TRUE(picture);
    const plat::Rect rect { 20, 10, 220, 110 };
    struct Case {
        int screenWidth;
        bool stretched;
    } const cases[] = { { 800, false }, { 799, true }, { 801, true }, { 1024, true }, { 640, true } };
    // The widths 799 and 801 show that the rule is equality with 800, not a threshold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        // The picture's 100 x 50 set at the origin (20, 10) of the rectangle.
        const plat::Rect unstretched { 20, 10, 120, 60 };
        EXPECT_EQ(BackgroundDestination(c.screenWidth, picture.GetSize(), rect), c.stretched ? rect : unstretched);

        skin_testing::TestCanvas canvas(240, 120, kSentinel);
        DrawBackground(*canvas.dc(), picture, rect, c.screenWidth);
        EXPECT_EQ(canvas.Pixel(20, 10), kLeft);
        EXPECT_EQ(canvas.Pixel(19, 10), kSentinel);
        EXPECT_EQ(canvas.Pixel(20, 9), kSentinel);
        if (c.stretched) {
            // Stretched to 200 x 100, the colours meet at x = 20 + 100 = 120, and row 60 is one an
            // unstretched picture would not reach.
            EXPECT_EQ(canvas.Pixel(119, 60), kLeft);
            EXPECT_EQ(canvas.Pixel(121, 60), kRight);
            EXPECT_EQ(canvas.Pixel(219, 109), kRight);
            EXPECT_EQ(canvas.Pixel(220, 109), kSentinel);
            EXPECT_EQ(canvas.Pixel(219, 110), kSentinel);
        } else {
            // At its own size the colours meet at x = 20 + 50 = 70, and the picture ends before x
            // = 120 and y = 60.
            EXPECT_EQ(canvas.Pixel(69, 10), kLeft);
            EXPECT_EQ(canvas.Pixel(70, 10), kRight);
            EXPECT_EQ(canvas.Pixel(119, 59), kRight);
            EXPECT_EQ(canvas.Pixel(120, 59), kSentinel);
            EXPECT_EQ(canvas.Pixel(119, 60), kSentinel);
            EXPECT_EQ(canvas.Pixel(219, 109), kSentinel);
        }
    }
}

TEST(PageBackground, AMissingPictureDrawsNothing)
{
    TempDir dir;
    const plat::Bitmap picture = LoadBackgroundPicture(dir.Path());
    EXPECT_FALSE(picture);
    // An empty root gives an empty picture too, just as a folder without the file does.
    EXPECT_FALSE(LoadBackgroundPicture({}));
    skin_testing::TestCanvas canvas(50, 50, kSentinel);
    DrawBackground(*canvas.dc(), picture, { 0, 0, 50, 50 }, 1024);
    EXPECT_EQ(canvas.Pixel(25, 25), kSentinel);
}

} // namespace
