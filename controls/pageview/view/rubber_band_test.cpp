/*
 * Checks the rubber band in two ways: the rectangle it derives from two drag points, compared as
 * plain values, and the outline it draws, read back pixel by pixel from a 50 x 50 memory bitmap.
 * The second test shows twice and hides twice, because drawing again would undo the inversion.
 */
#include "controls/pageview/view/rubber_band.h"

#include "platform/gdi/gdi_constants.h"

#include <gtest/gtest.h>

namespace {

TEST(RubberBand, TheAreaRunsFromTheSmallerCornerWhicheverWayItWasDragged)
{
    const struct {
        plat::Point start;
        plat::Point end;
        plat::Rect area;
    } cases[] = {
        { { 10, 20 }, { 40, 60 }, { 10, 20, 40, 60 } },
        { { 40, 60 }, { 10, 20 }, { 10, 20, 40, 60 } },
        { { 40, 20 }, { 10, 60 }, { 10, 20, 40, 60 } },
        { { 10, 60 }, { 40, 20 }, { 10, 20, 40, 60 } },
        { { 5, 5 }, { 5, 5 }, { 5, 5, 5, 5 } },
    };
    for (const auto& c : cases) {
        CRubberBand band;
        band.Set(c.start, c.end);
        EXPECT_EQ(band.Area(), c.area);
    }
}

TEST(RubberBand, ShowingInvertsTheOutlineAndHidingPutsItBackOnce)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(50, 50, 1, 32, nullptr));
    const plat::COLORREF page = plat::RGB(200, 100, 50);
    dc->FillRect({ 0, 0, 50, 50 }, plat::Brush::CreateSolidBrush(page));
    // Inverting flips the 24 colour bits, so RGB(200, 100, 50) becomes RGB(55, 155, 205); the mask
    // keeps the top byte zero.
    const plat::COLORREF inverted = 0xFFFFFFu & ~page;

    CRubberBand band;
    band.Set({ 30, 40 }, { 10, 5 });
    band.Show(*dc);
    band.Show(*dc); // already shown: drawn once
    EXPECT_TRUE(band.Shown());
    EXPECT_EQ(dc->GetPixel(10, 5), inverted);
    // The area is 10, 5, 30, 40 with right and bottom exclusive, so (29, 39) is the last outline
    // pixel and (30, 40) keeps the page colour.
    EXPECT_EQ(dc->GetPixel(29, 39), inverted);
    EXPECT_EQ(dc->GetPixel(20, 5), inverted);
    EXPECT_EQ(dc->GetPixel(20, 20), page);
    EXPECT_EQ(dc->GetPixel(30, 40), page);
    EXPECT_EQ(dc->GetROP2(), 13) << "the pen mode is put back";

    band.Hide(*dc);
    band.Hide(*dc); // already erased: nothing drawn back
    EXPECT_FALSE(band.Shown());
    for (plat::Point p : { plat::Point { 10, 5 }, { 29, 39 }, { 20, 5 }, { 20, 20 } })
        EXPECT_EQ(dc->GetPixel(p.x, p.y), page);
}

} // namespace
