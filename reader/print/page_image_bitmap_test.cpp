/*
 * Checks the image page from substituted TIFF data to pixels on a sheet. Each test builds a
 * two-colour image, encodes and substitutes it, loads it and draws it over a tinted background,
 * which tells drawn white paper from an untouched sheet.
 */
#include "reader/print/page_image_bitmap.h"

#include "controls/pageview/model/page_test_support.h"

#include "tools/fixtures/page_image_substituter.h"

#include <gtest/gtest.h>

namespace {

using namespace page_test;
using plat::RGB;

TEST(PageImageBitmap, InkPrintsBlackOnWhitePaper)
{
    // A page of 400 x 600 with a black square at (100, 150) - (200, 300).
    BilevelImage image(400, 600);
    // False writes 0 bits, which are ink; the rest of the image stays paper.
    for (int y = 150; y < 300; ++y)
        image.FillRun(y, 100, 200, false);
    const std::vector<uint8_t> data = SubstitutePageImage(WriteGroup4Tiff(image));
    // Kept to show that Load works on a copy. Had it changed the bytes in place, the second Load
    // below would start from altered data.
    const std::vector<uint8_t> before = data;
    CPageImageBitmap page;
    ASSERT_TRUE(page.Load(data.data(), data.size()));
    EXPECT_EQ(data, before);
    EXPECT_EQ(page.ImageSize(), (plat::Size { 400, 600 }));
    // The same data loads again.
    ASSERT_TRUE(page.Load(data.data(), data.size()));

    std::unique_ptr<plat::DC> sheet = plat::DC::CreateCompatibleDC(nullptr);
    sheet->SelectObject(plat::CreateBitmap(800, 1200, 1, 32, nullptr));
    sheet->FillRect({ 0, 0, 800, 1200 }, plat::Brush::CreateSolidBrush(RGB(200, 220, 240)));
    page.Draw(*sheet, { 0, 0, 800, 1200 });
    const plat::BitmapSurface& surface = *sheet->TargetSurface();
    ASSERT_TRUE(plat::WritePng(RenderFolder() / "printed_image_page_800x1200.png", surface));
    // The sheet is twice the image in both directions, so the square's corners double: (100, 150)
    // becomes (200, 300) and (200, 300) becomes (400, 600).
    EXPECT_EQ(ColourBox(surface, surface.Bounds(), RGB(0, 0, 0)), (plat::Rect { 200, 300, 400, 600 }));
    EXPECT_EQ(PixelAt(surface, 50, 50), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(surface, 799, 1199), RGB(255, 255, 255));
}

TEST(PageImageBitmap, AnImageThatDoesNotDecodePrintsNothing)
{
    BilevelImage image(64, 64);
    const std::vector<uint8_t> good = SubstitutePageImage(WriteGroup4Tiff(image));
    CPageImageBitmap page;
    ASSERT_TRUE(page.Load(good.data(), good.size()));
    // Ten bytes are too few to decode. The good image loaded first must be gone afterwards, not
    // kept for drawing.
    const std::vector<uint8_t> bad(good.begin(), good.begin() + 10);
    EXPECT_FALSE(page.Load(bad.data(), bad.size()));
    EXPECT_FALSE(page.HasImage());
    EXPECT_FALSE(page.Load(nullptr, 0));
    std::unique_ptr<plat::DC> sheet = plat::DC::CreateCompatibleDC(nullptr);
    sheet->SelectObject(plat::CreateBitmap(100, 100, 1, 32, nullptr));
    sheet->FillRect({ 0, 0, 100, 100 }, plat::Brush::CreateSolidBrush(RGB(200, 220, 240)));
    page.Draw(*sheet, { 0, 0, 100, 100 });
    EXPECT_FALSE(AnyPixel(*sheet->TargetSurface(), { 0, 0, 100, 100 },
        [](plat::COLORREF c) { return c != RGB(200, 220, 240); }));
}

} // namespace
