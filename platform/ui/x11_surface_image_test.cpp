/*
 * Checks which visuals yield a pixel format and how part of a surface becomes an image to draw.
 * Both tests get their formats from PixelFormatFor; the second hands them to SurfaceImageFor and
 * decodes the resulting bytes by hand. A format in the surface's own layout must share the
 * surface's memory, while the two others must give a converted copy.
 */
#include "platform/ui/x11_surface_image.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(X11SurfaceImageTest, PixelFormatsOfVisuals)
{
    struct Case {
        bool trueColor;
        int depth;
        int bpp;
        unsigned long r, g, b;
        bool usable;
    };
    const Case cases[] = {
        { true, 24, 32, 0xFF0000, 0xFF00, 0xFF, true },
        { true, 16, 16, 0xF800, 0x07E0, 0x001F, true },
        { true, 15, 16, 0x7C00, 0x03E0, 0x001F, true },
        { true, 24, 32, 0xFF, 0xFF00, 0xFF0000, true },
        { false, 8, 8, 0, 0, 0, false },      // a palette
        { true, 24, 24, 0xFF0000, 0xFF00, 0xFF, false }, // packed 3-byte pixels
        { true, 16, 16, 0xF800, 0x07E0, 0x00F1, false }, // holes in a mask
        { true, 16, 16, 0xF800, 0xF800, 0x001F, false }, // overlapping masks
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelFormatFor(c.trueColor, c.depth, c.bpp, c.r, c.g, c.b).has_value(), c.usable)
            << c.depth << " " << std::hex << c.r << " " << c.b;
}

TEST(X11SurfaceImageTest, TheSurfaceIsHandedOverAsItIsOrConvertedPartByPart)
{
    Bitmap b = CreateBitmap(4, 3, 1, 32, nullptr);
    b.Surface()->SetValue(2, 1, 0xFF8040);
    b.Surface()->SetValue(3, 2, 0x00FF00);
    // The edges are left, top, right and bottom, so the part is 2 by 2 pixels and the two coloured
    // pixels land on its corners (0, 0) and (1, 1).
    Rect part { 2, 1, 4, 3 };

    X11SurfaceImage same = SurfaceImageFor(*b.Surface(), part, *PixelFormatFor(true, 24, 32, 0xFF0000, 0xFF00, 0xFF));
    EXPECT_EQ(same.data, b.Surface()->Row(0));
    EXPECT_TRUE(same.owned.empty());
    EXPECT_EQ(same.x, 2);
    EXPECT_EQ(same.y, 1);

    X11SurfaceImage rgb565 = SurfaceImageFor(*b.Surface(), part, *PixelFormatFor(true, 16, 16, 0xF800, 0x07E0, 0x1F));
    ASSERT_EQ(rgb565.width, 2);
    ASSERT_EQ(rgb565.height, 2);
    EXPECT_EQ(rgb565.x, 0);
    EXPECT_EQ(rgb565.bytesPerRow, 4);
    auto pixel16 = [&](int x, int y) {
        const std::uint8_t* p = rgb565.data + y * rgb565.bytesPerRow + x * 2;
        return unsigned(p[0] | p[1] << 8);
    };
    // In 5, 6 and 5 bits, 0xFF, 0x80 and 0x40 come out as 31, 32 and 8.
    EXPECT_EQ(pixel16(0, 0), (31u << 11) | (32u << 5) | 8u); // 0xFF8040
    EXPECT_EQ(pixel16(1, 1), 63u << 5);
    EXPECT_EQ(pixel16(1, 0), 0u);

    X11SurfaceImage bgr = SurfaceImageFor(*b.Surface(), part, *PixelFormatFor(true, 24, 32, 0xFF, 0xFF00, 0xFF0000));
    ASSERT_FALSE(bgr.owned.empty());
    const std::uint8_t* p = bgr.data;
    // Red now sits in the lowest byte, so 0xFF8040 is stored as FF, 80, 40 and reads back as
    // 0x4080FF.
    EXPECT_EQ(unsigned(p[0] | p[1] << 8 | p[2] << 16), 0x4080FFu);
}

} // namespace
} // namespace plat
