/*
 * Draws random pixels through device contexts and compares the result, pixel by pixel, with values
 * worked out in the tests themselves. The pixels of a canvas depend on nothing but its size, depth
 * and seed, so a second canvas built with the destination's arguments stands for the picture
 * before the call. Results taken with At come straight from the bitmap's surface and not through
 * the device context, so a mistake in reading pixels through the context cannot cover one in
 * drawing them.
 */
#include "platform/gdi/transfer.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace plat {
namespace {

// A memory device context holding a bitmap of random pixels.
struct Canvas {
    std::unique_ptr<DC> dc;
    Bitmap bitmap;

    // The bitmap is filled after it is selected, so the tests rely on the context and the bitmap
    // reaching the same pixels. ValueMask cuts each random number to the surface's depth; on a
    // 1-bit surface that leaves 0 or 1.
    Canvas(int w, int h, int bpp, std::uint32_t seed)
    {
        dc = DC::CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, unsigned(bpp), nullptr);
        dc->SelectObject(bitmap);
        std::mt19937 rng(seed);
        BitmapSurface& s = *bitmap.Surface();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.SetValue(x, y, rng() & s.ValueMask());
    }
    BitmapSurface& S() const { return *bitmap.Surface(); }
    std::uint32_t At(int x, int y) const { return S().GetValue(x, y); }
};

// Turns a COLORREF, which has red in its low byte, into the pixel value of a 32-bit surface, which
// has red in bits 16 to 23. RGB(0x12, 0x34, 0x56) is the COLORREF 0x563412 and becomes 0x123456.
std::uint32_t Rgb(COLORREF c) { return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

using Model = std::function<std::uint32_t(std::uint32_t p, std::uint32_t s, std::uint32_t d)>;

struct RopCase {
    const char* name;
    std::uint32_t rop;
    // Works on whole 32-bit numbers whatever the depth, so the caller has to mask the result.
    Model model;
};

// The raster operations the system draws with, each with the operation
// written out as the platform documents it.
const RopCase kRops[] = {
    { "SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; } },
    { "NOTSRCCOPY", NOTSRCCOPY, [](auto, auto s, auto) { return ~s; } },
    { "SRCAND", SRCAND, [](auto, auto s, auto d) { return s & d; } },
    { "SRCPAINT", SRCPAINT, [](auto, auto s, auto d) { return s | d; } },
    { "SRCINVERT", SRCINVERT, [](auto, auto s, auto d) { return s ^ d; } },
    { "PATCOPY", PATCOPY, [](auto p, auto, auto) { return p; } },
    { "DSTINVERT", DSTINVERT, [](auto, auto, auto d) { return ~d; } },
    { "MERGECOPY", MERGECOPY, [](auto p, auto s, auto) { return p & s; } },
    { "BLACKNESS", BLACKNESS, [](auto, auto, auto) { return 0u; } },
    { "WHITENESS", WHITENESS, [](auto, auto, auto) { return ~0u; } },
};

TEST(RasterOperationTest, EveryCodeMatchesItsModelOnColourAndMonochromeSurfaces)
{
    for (int bpp : { 32, 1 }) {
        for (const RopCase& c : kRops) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bpp) + " bits");
            Canvas dest(23, 9, bpp, 1), src(23, 9, bpp, 2);
            Canvas before(23, 9, bpp, 1);
            // White on a 1-bit surface is the value 1, which is the p handed to the model below;
            // the 32-bit brush has three different bytes, so swapped channels would show.
            COLORREF brush = bpp == 1 ? RGB(255, 255, 255) : RGB(0x12, 0x34, 0x56);
            dest.dc->SelectObject(Brush::CreateSolidBrush(brush));
            ASSERT_TRUE(dest.dc->BitBlt(2, 1, 19, 7, src.dc.get(), 3, 2, c.rop));
            std::uint32_t mask = dest.S().ValueMask();
            std::uint32_t p = bpp == 1 ? 1 : Rgb(brush);
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 23; ++x) {
                    // The rectangle ends before x = 2 + 19 = 21 and y = 1 + 7 = 8. Its source
                    // starts at (3, 2) where the destination starts at (2, 1), hence the + 1 on
                    // both coordinates in the model's source pixel. Pixels outside must keep their
                    // old value.
                    bool inside = x >= 2 && x < 21 && y >= 1 && y < 8;
                    // The mask drops the bits a complement sets above the pixel's depth: at 1 bit,
                    // NOTSRCCOPY of 1 gives 0xFFFFFFFE, and masking with 1 leaves 0.
                    std::uint32_t expected = inside
                        ? c.model(p, src.At(x + 1, y + 1), before.At(x, y)) & mask
                        : before.At(x, y);
                    ASSERT_EQ(dest.At(x, y), expected) << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST(RasterOperationTest, MaskedTransferCopiesUnderBlackMaskAndKeepsUnderWhite)
{
    Canvas src(16, 12, 32, 4), mask(16, 12, 1, 5);
    for (int bpp : { 32, 1 }) {
        SCOPED_TRACE(std::to_string(bpp) + " bits");
        Canvas source(16, 12, bpp, 4);
        // The top byte of such a code is the table for mask bit 0 and the rest is the operation
        // for mask bit 1. In 0xCCAA0020, 0xCC copies the source under 0 and 0xAA keeps the
        // destination under 1; MAKEROP4 with SRCCOPY first builds the reverse.
        for (std::uint32_t rop4 : { 0xCCAA0020u, MAKEROP4(SRCCOPY, DSTCOPY) }) {
            Canvas dest(16, 12, bpp, 3), before(16, 12, bpp, 3);
            ASSERT_TRUE(dest.dc->MaskBlt(0, 0, 16, 12, source.dc.get(), 0, 0, mask.bitmap, 0, 0, rop4));
            bool copyUnderWhite = rop4 != 0xCCAA0020u;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x) {
                    // True when the mask bit is the one this code copies under: bit 0 for the
                    // first code, bit 1 for the second.
                    bool copy = (mask.At(x, y) != 0) == copyUnderWhite;
                    ASSERT_EQ(dest.At(x, y), copy ? source.At(x, y) : before.At(x, y)) << x << "," << y;
                }
        }
        // No mask: a plain transfer with the low code (here: keep).
        Canvas dest(16, 12, bpp, 3), before(16, 12, bpp, 3);
        ASSERT_TRUE(dest.dc->MaskBlt(0, 0, 16, 12, source.dc.get(), 0, 0, Bitmap(), 0, 0, 0xCCAA0020));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(dest.At(x, y), before.At(x, y));
    }

    Canvas dest(16, 12, 32, 3);
    // A mask that does not cover the rectangle, or is not 1-bit, is refused.
    EXPECT_FALSE(dest.dc->MaskBlt(0, 0, 16, 12, src.dc.get(), 0, 0, mask.bitmap, 1, 0, 0xCCAA0020));
    // This bitmap has the full 16 by 12 pixels, so its depth is the sole ground for refusing it.
    EXPECT_FALSE(dest.dc->MaskBlt(0, 0, 16, 12, src.dc.get(), 0, 0, src.bitmap, 0, 0, 0xCCAA0020));
}

TEST(RasterOperationTest, MonochromeToColourTakesTheDestinationTextAndBackgroundColours)
{
    const COLORREF text = RGB(200, 10, 30), back = RGB(5, 60, 250);
    Canvas mono(20, 7, 1, 6);
    // The two codes besides SRCCOPY show that bits become colours before the raster operation is
    // applied. A 1 bit under NOTSRCCOPY must give the complement of the background, 0x053CFA
    // turned into 0xFAC305, and not the text colour that an inverted bit would select.
    for (std::uint32_t rop : { SRCCOPY, NOTSRCCOPY, SRCAND }) {
        Canvas dest(20, 7, 32, 7), before(20, 7, 32, 7);
        dest.dc->SetTextColor(text);
        dest.dc->SetBkColor(back);
        mono.dc->SetTextColor(RGB(1, 2, 3)); // the source's colours play no part
        mono.dc->SetBkColor(RGB(4, 5, 6));
        ASSERT_TRUE(dest.dc->BitBlt(0, 0, 20, 7, mono.dc.get(), 0, 0, rop));
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 20; ++x) {
                std::uint32_t s = Rgb(mono.At(x, y) ? back : text);
                std::uint32_t d = before.At(x, y);
                std::uint32_t expected = rop == SRCCOPY ? s : rop == NOTSRCCOPY ? ~s & 0xFFFFFF : s & d;
                ASSERT_EQ(dest.At(x, y), expected);
            }
        }
    }
}

TEST(RasterOperationTest, ColourToMonochromeGivesWhiteExactlyWhereTheSourceHasItsBackgroundColour)
{
    Canvas src(18, 6, 32, 8);
    const COLORREF key = RGB(0x11, 0x22, 0x33);
    // Random pixels would hardly ever equal the key, so it is planted at x = 0, 3, 6, 9, 12 and
    // 15. Since x % 6 is 0 or 3 there, the planted pixels fall in rows 0 and 3.
    for (int x = 0; x < 18; x += 3)
        src.S().SetValue(x, x % 6, Rgb(key));
    src.dc->SetBkColor(key);
    Canvas dest(18, 6, 1, 9);
    dest.dc->SetTextColor(RGB(255, 255, 255)); // the destination's colours play no part
    dest.dc->SetBkColor(RGB(0, 0, 0));
    ASSERT_TRUE(dest.dc->BitBlt(0, 0, 18, 6, src.dc.get(), 0, 0, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(dest.At(x, y), src.At(x, y) == Rgb(key) ? 1u : 0u);
}

TEST(RasterOperationTest, MonochromeToMonochromeCopiesBitsWhateverTheColours)
{
    // With these colours a conversion through text and background would turn bits over, so equal
    // bits prove a plain copy. The 31 columns come from x = 2 to 32 and land on 1 to 31, so source
    // and destination bits sit at different places in their bytes.
    Canvas src(33, 5, 1, 10), dest(33, 5, 1, 11);
    dest.dc->SetTextColor(RGB(255, 255, 255));
    dest.dc->SetBkColor(RGB(0, 0, 0));
    src.dc->SetBkColor(RGB(0, 0, 0));
    ASSERT_TRUE(dest.dc->BitBlt(1, 0, 31, 5, src.dc.get(), 2, 0, SRCCOPY));
    for (int y = 0; y < 5; ++y)
        for (int x = 1; x < 32; ++x)
            ASSERT_EQ(dest.At(x, y), src.At(x + 1, y));
}

TEST(RasterOperationTest, DibSectionSourcesConvertThroughTheirColourTable)
{
    BitmapInfo info;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 1;
    // The entries list blue, green, red and a reserved byte, the reverse of the order RGB takes.
    info.bmiColors = { { 0, 255, 0, 0 }, { 255, 0, 0, 0 } }; // green, blue
    Bitmap dib = CreateDIBSection(info);
    // Pixel 1 alone gets index 1; pixel 0 keeps the index 0 of a new section, so both table
    // entries are used.
    dib.Surface()->SetValue(1, 0, 1);
    auto srcDc = DC::CreateCompatibleDC(nullptr);
    srcDc->SelectObject(dib);
    Canvas dest(4, 1, 32, 12);
    ASSERT_TRUE(dest.dc->BitBlt(0, 0, 4, 1, srcDc.get(), 0, 0, SRCCOPY));
    EXPECT_EQ(dest.dc->GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(dest.dc->GetPixel(1, 0), RGB(0, 0, 255));
}

// The source pixel a destination pixel samples, and the block it combines.
int Sample(int i, int s, int d) { return int((2LL * i + 1) * s / (2LL * d)); }

TEST(StretchModeTest, EachModeMatchesItsModelWhenShrinkingAndEnlarging)
{
    struct Case {
        int mode;
        int sw, sh, dw, dh;
    } cases[] = {
        { COLORONCOLOR, 37, 29, 13, 10 },
        { BLACKONWHITE, 37, 29, 13, 10 },
        { WHITEONBLACK, 37, 29, 13, 10 },
        { BLACKONWHITE, 5, 4, 17, 11 },
        { COLORONCOLOR, 5, 4, 17, 11 },
        { BLACKONWHITE, 12, 12, 12, 12 },
    };
    // Monochrome pages onto colour and monochrome surfaces, colour pictures
    // onto colour surfaces.
    struct Depths {
        int src, dst;
    } depths[] = { { 1, 32 }, { 1, 1 }, { 32, 32 } };
    // Text is white and background black so that the order of steps shows: a block with both bits
    // combined by AND gives bit 0 and so white, whereas combining the converted colours would give
    // black.
    const COLORREF ink = RGB(255, 255, 255), paper = RGB(0, 0, 0);
    for (const Depths& d : depths) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.sw) + "->" + std::to_string(c.dw)
                + " depth " + std::to_string(d.src) + "->" + std::to_string(d.dst));
            Canvas src(c.sw, c.sh, d.src, 13);
            Canvas dest(c.dw, c.dh, d.dst, 14);
            dest.dc->SetStretchBltMode(c.mode);
            dest.dc->SetTextColor(ink);
            dest.dc->SetBkColor(paper);
            ASSERT_TRUE(dest.dc->StretchBlt(0, 0, c.dw, c.dh, src.dc.get(), 0, 0, c.sw, c.sh, SRCCOPY));
            // Each axis decides for itself whether it shrinks; an axis of equal size or one being
            // enlarged samples a single pixel.
            bool combineX = c.mode != COLORONCOLOR && c.sw > c.dw;
            bool combineY = c.mode != COLORONCOLOR && c.sh > c.dh;
            for (int j = 0; j < c.dh; ++j) {
                for (int i = 0; i < c.dw; ++i) {
                    // Shrinking 37 to 13, destination pixel 1 combines source columns 37 / 13 = 2
                    // up to but not including 74 / 13 = 5, while Sample picks the single column 3
                    // * 37 / 26 = 4. Each block starts where the one before it ends, so no source
                    // column is skipped or used twice.
                    int x0 = combineX ? i * c.sw / c.dw : Sample(i, c.sw, c.dw);
                    int x1 = combineX ? (i + 1) * c.sw / c.dw : x0 + 1;
                    int y0 = combineY ? j * c.sh / c.dh : Sample(j, c.sh, c.dh);
                    int y1 = combineY ? (j + 1) * c.sh / c.dh : y0 + 1;
                    // Starts from the value that leaves the first pixel unchanged: no bits for OR,
                    // all bits for AND.
                    std::uint32_t v = c.mode == WHITEONBLACK ? 0u : ~0u;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            v = c.mode == WHITEONBLACK ? (v | src.At(x, y)) : (v & src.At(x, y));
                    // A 1-bit source is combined as bits and turned into a colour only at the end,
                    // and only on a 32-bit destination; the other two pairs of depths keep the
                    // combined value.
                    std::uint32_t expected = d.src == 32 ? v : d.dst == 1 ? v : Rgb(v ? paper : ink);
                    ASSERT_EQ(dest.At(i, j), expected) << i << "," << j;
                }
            }
        }
    }
}

TEST(StretchModeTest, ShrinkingInBlackOnWhiteKeepsAThinBlackLine)
{
    Canvas src(300, 40, 1, 15);
    src.dc->FillRect({ 0, 0, 300, 40 }, Brush::Stock(WHITE_BRUSH));
    // The right edge is exclusive, so the line is the single column 151. Destination pixel 15
    // covers columns 150 to 159, so AND keeps the line, but the centre sample reads column 31 *
    // 300 / 60 = 155 and misses it.
    src.dc->FillRect({ 151, 0, 152, 40 }, Brush::Stock(BLACK_BRUSH));
    for (int mode : { BLACKONWHITE, COLORONCOLOR }) {
        Canvas dest(30, 4, 32, 16);
        dest.dc->SetStretchBltMode(mode);
        dest.dc->StretchBlt(0, 0, 30, 4, src.dc.get(), 0, 0, 300, 40, SRCCOPY);
        int black = 0;
        for (int x = 0; x < 30; ++x)
            black += dest.At(x, 2) == 0;
        EXPECT_EQ(black, mode == BLACKONWHITE ? 1 : 0);
    }
}

TEST(TransferTest, SourceOutsideItsBitmapLeavesTheDestinationAndClippingHolds)
{
    Canvas src(10, 10, 32, 17), dest(20, 20, 32, 18), before(20, 20, 32, 18);
    // The source rectangle runs 5 pixels past the source's right and bottom
    // edges, and the destination rectangle past the destination's.
    ASSERT_TRUE(dest.dc->BitBlt(12, 14, 10, 10, src.dc.get(), 5, 5, SRCCOPY));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // From (5, 5) a 10 by 10 source has 5 columns and 5 rows left, which land on x = 12 to
            // 16 and y = 14 to 18. Destination 12 reads source 12 - 7 = 5, and 14 reads 14 - 9 =
            // 5. The call still succeeds although part of the rectangle has no source.
            bool copied = x >= 12 && x < 17 && y >= 14 && y < 19;
            ASSERT_EQ(dest.At(x, y), copied ? src.At(x - 7, y - 9) : before.At(x, y)) << x << "," << y;
        }
    }
    EXPECT_FALSE(dest.dc->BitBlt(0, 0, -3, 4, src.dc.get(), 0, 0, SRCCOPY));
    // SRCCOPY needs a source and fails without one; PATCOPY uses the brush alone, so the same null
    // is accepted.
    EXPECT_FALSE(dest.dc->BitBlt(0, 0, 3, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(dest.dc->BitBlt(0, 0, 3, 4, nullptr, 0, 0, PATCOPY));
}

TEST(TransferTest, SurfaceDeviceContextsDrawOffsetAndClippedToTheirArea)
{
    Bitmap screen = CreateBitmap(40, 30, 1, 32, nullptr);
    auto window = DC::CreateForSurface(screen, { 10, 5, 30, 25 });
    ASSERT_TRUE(window->FillRect({ -5, -5, 100, 100 }, Brush::CreateSolidBrush(RGB(1, 2, 3))));
    // A second context on the same bitmap has no offset or clip, so it can check the pixels around
    // the window's area too.
    auto dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(screen);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(dc->GetPixel(x, y), (x >= 10 && x < 30 && y >= 5 && y < 25) ? RGB(1, 2, 3) : RGB(0, 0, 0));
    EXPECT_EQ(window->GetPixel(0, 0), RGB(1, 2, 3));
    // The area is 30 - 10 = 20 pixels wide, so x = 20 is the first column outside it.
    EXPECT_EQ(window->GetPixel(20, 0), CLR_INVALID);

    // A child window at (5, 5) of which only (8, 8)-(12, 10) is visible.
    auto child = DC::CreateForSurface(screen, Point { 5, 5 }, Rect { 8, 8, 12, 10 });
    // The fill reaches surface positions 5 to 24, but the clip leaves 4 columns by 2 rows, the 8
    // pixels counted below. Drawing is placed from (5, 5) and not from the clip's corner, so the
    // child's (3, 3) is surface pixel (8, 8).
    child->FillRect({ 0, 0, 20, 20 }, Brush::CreateSolidBrush(RGB(9, 9, 9)));
    int painted = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            painted += dc->GetPixel(x, y) == RGB(9, 9, 9);
    EXPECT_EQ(painted, 8);
    EXPECT_EQ(dc->GetPixel(8, 8), RGB(9, 9, 9));
    EXPECT_EQ(child->GetPixel(3, 3), RGB(9, 9, 9));
}

} // namespace
} // namespace plat
