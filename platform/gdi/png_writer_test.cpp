/*
 * Writes small bitmaps with WritePng, reads them back and checks the chosen form, the header
 * fields and every pixel. Two calls that must fail follow.
 */
#include "platform/gdi/png_writer.h"

#include "tools/fixtures/png_reader.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace plat {
namespace {

TEST(PngWriterTest, PixelsReadBackExactlyInTheSmallestForm)
{
    TempDir dir;
    struct Case {
        const char* what;
        int bpp;
        std::vector<std::uint32_t> palette; // values drawn from
        PngColors expected;
        int bitDepth;
        int colorType;
    } cases[] = {
        { "monochrome bitmap", 1, { 0, 1 }, PngColors::BlackAndWhite, 1, 0 },
        { "black and white page", 32, { 0, 0xFFFFFF }, PngColors::BlackAndWhite, 1, 0 },
        { "grey page", 32, { 0, 0x555555, 0xAAAAAA, 0xFFFFFF }, PngColors::Gray, 8, 0 },
        { "colour page", 32, { 0, 0xFFFFFF, 0x123456 }, PngColors::Rgb, 8, 2 },
    };
    // The fixed seed gives the same pixels in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A width of 37 is four full bytes and five bits at 1 bit per pixel, so the partly filled
        // last byte of a row is tested too.
        Bitmap b = CreateBitmap(37, 11, 1, unsigned(c.bpp), nullptr);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                b.Surface()->SetValue(x, y, c.palette[rng() % c.palette.size()]);
        EXPECT_EQ(ClassifyPngColors(*b.Surface()), c.expected);
        ASSERT_TRUE(WritePng(dir.Path() / "out.png", b));
        std::optional<PngPixels> png = ReadPngFile(dir.Path() / "out.png");
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, 37);
        EXPECT_EQ(png->height, 11);
        EXPECT_EQ(png->bitDepth, c.bitDepth);
        EXPECT_EQ(png->colorType, c.colorType);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x) {
                // Going through ValueToColor lets 1-bit values be compared as colours. COLORREF
                // has red in its low byte, hence the reordering.
                COLORREF want = b.Surface()->ValueToColor(b.Surface()->GetValue(x, y));
                std::uint32_t rgb = std::uint32_t(GetRValue(want)) << 16 | GetGValue(want) << 8 | GetBValue(want);
                ASSERT_EQ(png->At(x, y), rgb) << x << "," << y;
            }
    }
    // The parent folders do not exist, so the file cannot be opened.
    EXPECT_FALSE(WritePng(dir.Path() / "no" / "such" / "folder.png", CreateBitmap(2, 2, 1, 32, nullptr)));
    EXPECT_FALSE(WritePng(dir.Path() / "null.png", Bitmap()));
}

} // namespace
} // namespace plat
