/*
 * Checks the page picture by drawing it into 32-bit targets and measuring where the ink colour
 * lands. Each test builds a page with one black square at a known place, loads it into a picture
 * set up for a client, and compares the square's box with the position worked out from scale or
 * scroll. The other tests cover repeated loading, scroll limits, the choice between fitted and own
 * size, and the state left by a failed load.
 */
#include "controls/pageview/model/image_page_picture.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_scroll.h"
#include "controls/pageview/model/page_test_support.h"

#include "tools/fixtures/page_image_substituter.h"

#include <gtest/gtest.h>

namespace {

using namespace page_test;

// A scanned page of 1600 x 1200 with a black square at (400, 300) - (600, 500).
std::vector<uint8_t> SubstitutedPage(int width = 1600, int height = 1200)
{
    // The loop also stops at the page's height, so a page shorter than 500 rows would cut the
    // square off at its bottom edge. The heights used here, 1200 and 600, keep it whole.
    BilevelImage image(width, height);
    for (int y = 300; y < 500 && y < height; ++y)
        image.FillRun(y, 400, 600, false);
    return SubstitutePageImage(WriteGroup4Tiff(image));
}

std::unique_ptr<plat::DC> Target(int width, int height)
{
    // The target has 32 bits per pixel so that the one-bit views are converted to the pattern's
    // colours, which is what the tests look for.
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(width, height, 1, 32, nullptr));
    return dc;
}

class ImagePagePictureTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        m_settings.SetPattern(GetParam());
        ASSERT_TRUE(m_picture.Setup({ 0, 0, 800, 600 }));
    }

    // Draw takes its colours from PictureForeground and PictureBackground, so comparing with these
    // two getters also checks that the settings agree with themselves for each pattern.
    plat::COLORREF Ink() const { return m_settings.TextColour(); }
    plat::COLORREF Paper() const { return m_settings.PageBackground(); }

    // Declared before the picture, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    CPageRenderSettings m_settings;
    CImagePagePicture m_picture { m_settings };
};

TEST_P(ImagePagePictureTest, FittedAndAtItsOwnSize)
{
    const std::vector<uint8_t> data = SubstitutedPage();
    const std::vector<uint8_t> before = data;
    ASSERT_TRUE(m_picture.LoadImage(data.data(), data.size()));
    EXPECT_EQ(data, before);
    EXPECT_EQ(m_picture.ImageSize(), (plat::Size { 1600, 1200 }));

    // Fitted: half the size, the square at (200, 150) - (300, 250).
    std::unique_ptr<plat::DC> fitted = Target(800, 600);
    m_picture.Draw(*fitted, { 0, 0, 800, 600 }, 0, { 0, 0 });
    const plat::BitmapSurface& f = *fitted->TargetSurface();
    EXPECT_EQ(ColourBox(f, f.Bounds(), Ink()), (plat::Rect { 200, 150, 300, 250 }));
    EXPECT_EQ(PixelAt(f, 100, 100), Paper());
    ASSERT_TRUE(plat::WritePng(RenderFolder() / ("image_page_fitted_pattern" + std::to_string(GetParam()) + ".png"), f));

    // Own size at the start, and scrolled by (300, 200).
    EXPECT_TRUE(m_picture.ShowsOwnSize(1));
    EXPECT_FALSE(m_picture.ShowsOwnSize(0));
    std::unique_ptr<plat::DC> own = Target(800, 600);
    m_picture.Draw(*own, { 0, 0, 800, 600 }, 1, { 0, 0 });
    const plat::BitmapSurface& o = *own->TargetSurface();
    EXPECT_EQ(ColourBox(o, o.Bounds(), Ink()), (plat::Rect { 400, 300, 600, 500 }));
    ASSERT_TRUE(plat::WritePng(RenderFolder() / ("image_page_own_size_pattern" + std::to_string(GetParam()) + ".png"), o));
    // The second draw covers the whole target again, so nothing of the first remains. The square
    // moves against the scroll: 400 - 300 = 100 across and 300 - 200 = 100 down.
    m_picture.Draw(*own, { 0, 0, 800, 600 }, 1, { 300, 200 });
    EXPECT_EQ(ColourBox(o, o.Bounds(), Ink()), (plat::Rect { 100, 100, 300, 300 }));
}

INSTANTIATE_TEST_SUITE_P(Patterns, ImagePagePictureTest, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST(ImagePagePicture, TheSameDataLoadsAgain)
{
    CPageRenderSettings settings;
    settings.SetPattern(4);
    CImagePagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 400, 300 }));
    const std::vector<uint8_t> data = SubstitutedPage();
    ASSERT_TRUE(picture.LoadImage(data.data(), data.size()));
    // The second load gets the very same buffer, so it would fail if the first had decoded the
    // data in place.
    ASSERT_TRUE(picture.LoadImage(data.data(), data.size()));
    EXPECT_TRUE(picture.HasImage());
}

TEST(ImagePagePicture, OwnSizeScrollClampsAndReachesZero)
{
    CPageRenderSettings settings;
    settings.SetPattern(1);
    CImagePagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 800, 600 }));
    const std::vector<uint8_t> data = SubstitutedPage();
    ASSERT_TRUE(picture.LoadImage(data.data(), data.size()));
    // 1600 - 800 across and 1200 - 600 down.
    ASSERT_EQ(picture.ScrollLimit(), (plat::Size { 800, 600 }));

    CPageScroll scroll;
    scroll.Drag({ 700, 500 }, picture.ScrollLimit());
    // The first drag sets the starting point. This one moves the pointer 5700 left and 5500 up,
    // far more than the page can scroll, so the position stops at the limit.
    scroll.Drag({ -5000, -5000 }, picture.ScrollLimit());
    EXPECT_EQ(scroll.Position(), (plat::Point { 800, 600 }));
    // The pointer goes 10 right and 5 down from its last place, and the position follows at once:
    // 800 - 10 = 790 and 600 - 5 = 595. The excess of the previous drag is not stored up.
    scroll.Drag({ -4990, -4995 }, picture.ScrollLimit());
    EXPECT_EQ(scroll.Position(), (plat::Point { 790, 595 }));
    // Back to 0 on both axes, which the view shows.
    EXPECT_TRUE(scroll.Drag({ 5000, 5000 }, picture.ScrollLimit()));
    EXPECT_EQ(scroll.Position(), (plat::Point { 0, 0 }));
    std::unique_ptr<plat::DC> shown = Target(800, 600);
    picture.Draw(*shown, { 0, 0, 800, 600 }, 1, scroll.Position());
    EXPECT_EQ(ColourBox(*shown->TargetSurface(), { 0, 0, 800, 600 }, settings.TextColour()),
        (plat::Rect { 400, 300, 600, 500 }));
}

TEST(ImagePagePicture, AnImageNotLargerBothWaysIsShownFitted)
{
    CPageRenderSettings settings;
    settings.SetPattern(4);
    CImagePagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 800, 600 }));
    const std::vector<uint8_t> data = SubstitutedPage(1600, 600); // as high as the client
    ASSERT_TRUE(picture.LoadImage(data.data(), data.size()));
    EXPECT_FALSE(picture.ShowsOwnSize(1));
    std::unique_ptr<plat::DC> mode1 = Target(800, 600);
    std::unique_ptr<plat::DC> mode0 = Target(800, 600);
    picture.Draw(*mode1, { 0, 0, 800, 600 }, 1, { 0, 0 });
    picture.Draw(*mode0, { 0, 0, 800, 600 }, 0, { 0, 0 });
    // Fitting halves the width but keeps the height, so the square spans 200 to 300 across and
    // still 300 to 500 down.
    EXPECT_EQ(ColourBox(*mode1->TargetSurface(), { 0, 0, 800, 600 }, settings.TextColour()),
        (plat::Rect { 200, 300, 300, 500 }));
    // The sizes are compared first because std::equal, given three iterators, reads as much of the
    // second range as the first one holds.
    EXPECT_EQ(mode1->TargetSurface()->Bits().size(), mode0->TargetSurface()->Bits().size());
    EXPECT_TRUE(std::equal(mode1->TargetSurface()->Bits().begin(), mode1->TargetSurface()->Bits().end(),
        mode0->TargetSurface()->Bits().begin()));
}

TEST(ImagePagePicture, AnImageThatDoesNotParseLeavesABlankPage)
{
    CPageRenderSettings settings;
    settings.SetPattern(6);
    CImagePagePicture picture(settings);
    ASSERT_TRUE(picture.Setup({ 0, 0, 400, 300 }));
    const std::vector<uint8_t> good = SubstitutedPage();
    // A good page goes in first, so the failed load has something to clear away.
    ASSERT_TRUE(picture.LoadImage(good.data(), good.size()));
    const std::vector<uint8_t> bad(good.begin(), good.begin() + 40);
    EXPECT_FALSE(picture.LoadImage(bad.data(), bad.size()));
    EXPECT_FALSE(picture.HasImage());
    EXPECT_FALSE(picture.ShowsOwnSize(1));
    std::unique_ptr<plat::DC> shown = Target(400, 300);
    picture.Draw(*shown, { 0, 0, 400, 300 }, 1, { 0, 0 });
    EXPECT_FALSE(HasColour(*shown->TargetSurface(), { 0, 0, 400, 300 }, settings.TextColour()));
    // On the good page, shrunk to a quarter, the square would lie at (100, 75) - (150, 125). This
    // point is inside it and would show ink if the old view had survived.
    EXPECT_EQ(PixelAt(*shown->TargetSurface(), 120, 90), settings.PageBackground());
    EXPECT_FALSE(picture.LoadImage(nullptr, 0));
}

} // namespace
